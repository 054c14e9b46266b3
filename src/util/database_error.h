// The error a table component raises to its caller ("No Records", "Bookmark not found").
// A std::runtime_error so the layers above can catch it with their own database errors.
#pragma once

#include <stdexcept>

namespace util {

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace util
