#pragma once
// The error the screen toolkit raises when content it was asked for is missing.
#include <stdexcept>
#include <string>

namespace Brim::Core {

class ToolkitError : public std::runtime_error {
 public:
  explicit ToolkitError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Brim::Core
