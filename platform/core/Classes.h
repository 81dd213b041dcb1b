// Component-model bases: objects, persistent objects, components and notify events.
#pragma once

#include <functional>
#include <string>

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// An object that can take over the contents of another object of its kind.
class TPersistent : public TObject {
 public:
  // Copies Source into this object. The base form refuses every source.
  virtual void Assign(const TPersistent& Source);
};

// A persistent object with an owner and a name. The owner does not delete its components: their
// lifetime is the C++ lifetime of the members or pointers that hold them.
class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner = nullptr) : FOwner(AOwner) {}

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  // A free integer that the owner may use as a signal.
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }

 private:
  TComponent* FOwner;
  std::string FName;
  int FTag = 0;
};
