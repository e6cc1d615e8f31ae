#pragma once

namespace Helper {

// Implemented by a component that wants to hear when its pooled object is handed out or
// taken back. The first such component on the object's own game object is called.
class IEasyPool {
 public:
  virtual ~IEasyPool() = default;
  virtual void OnOjbectUsing() = 0;
  virtual void OnOjbectRecycle() = 0;
};

}  // namespace Helper
