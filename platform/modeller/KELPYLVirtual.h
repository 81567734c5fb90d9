// The modeller's polymorphic base for objects that are not modeller objects
// (sketch objects, their containers): a virtual destructor and the memory
// size queries. Owns nothing.
#pragma once

#include <cstddef>

class KELPYLVirtual {
 public:
  KELPYLVirtual() = default;
  KELPYLVirtual(const KELPYLVirtual&) = delete;
  KELPYLVirtual& operator=(const KELPYLVirtual&) = delete;
  virtual ~KELPYLVirtual() = default;

  // Bytes held beyond the object itself (none unless a class says so).
  virtual std::size_t GetDynamicMemorySize() const { return 0; }
  virtual std::size_t GetStaticMemorySize() const = 0;
};

// Static memory size of the most derived class.
#define KELPYLDeclareMemorySize(Class) \
  std::size_t GetStaticMemorySize() const override { return sizeof(Class); }
