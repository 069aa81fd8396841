#pragma once
// Non-owning references that go empty when what they refer to is destroyed:
// holders of a window or a component ask the handle instead of keeping a
// raw pointer that someone must clear.

#include <memory>

namespace ui {

template <typename T>
class Handle;

// A window or component a handle can refer to. The token that handles watch
// is made on the first handle taken, so objects nobody watches cost nothing.
class Watched {
 public:
  Watched() = default;
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched&) = delete;

 protected:
  ~Watched();

 private:
  template <typename T>
  friend class Handle;
  std::weak_ptr<const void> token() const;
  mutable std::shared_ptr<const void> token_;
};

template <typename T>
class Handle {
 public:
  Handle() = default;
  Handle(T& target) : token_(target.token()), target_(&target) {}

  T* get() const { return token_.expired() ? nullptr : target_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Handle(); }

 private:
  std::weak_ptr<const void> token_;
  T* target_ = nullptr;
};

}  // namespace ui
