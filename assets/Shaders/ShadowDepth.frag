// Depth only: the map has no colour buffer, and a shader that writes nothing lets the rasteriser
// skip shading altogether.
void main() {}
