// Scope owners for COM references and BSTR texts, so every interface and text obtained from the
// XML parser is released on every path.
#pragma once

#include <string>
#include <string_view>

#include "pal/com.h"

// Owns one COM reference for the length of a scope.
template <class T>
class ComRef {
 public:
  ComRef() = default;
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() {
    if (p_) p_->Release();
  }
  T** operator&() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

class Bstr {
 public:
  Bstr() = default;
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(s_); }
  BSTR* operator&() { return &s_; }
  BSTR get() const { return s_; }
  std::u16string str() const { return s_ ? std::u16string(s_, SysStringLen(s_)) : std::u16string(); }
  // Exact, case-sensitive comparison; a missing name equals nothing.
  bool Equals(const char16_t* name) const {
    if (!s_) return false;
    // Compared in one pass: names are short and mostly differ in their first characters.
    const size_t n = SysStringLen(s_);
    for (size_t i = 0; i < n; ++i) {
      if (name[i] == 0 || name[i] != s_[i]) return false;
    }
    return name[n] == 0;
  }

 private:
  BSTR s_ = nullptr;
};
