#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace dos {

// What a kind of drive keeps for the walks of one KeepListings scope.
class WalkState {
 public:
  virtual ~WalkState() = default;
};

// While one lives on a thread, the drives may keep what their walks learn (the listings
// of the folders they walk, the folders held open) instead of asking their medium again;
// the kinds that keep something say what. Scopes nest; the outermost one drops what was
// kept.
class KeepListings {
 public:
  KeepListings();
  ~KeepListings();
  KeepListings(const KeepListings&) = delete;
  KeepListings& operator=(const KeepListings&) = delete;

  // The state of kind T in the thread's outermost scope, made on first use; null outside
  // every scope.
  template <class T>
  static T* State() {
    KeepListings* scope = Outermost();
    if (scope == nullptr) return nullptr;
    // Asked for every call of a drive, and there are few kinds.
    const std::type_index kind(typeid(T));
    for (auto& [stateKind, state] : scope->states_) {
      if (stateKind == kind) return static_cast<T*>(state.get());  // kept under T's type, so it is a T
    }
    return static_cast<T*>(scope->states_.emplace_back(kind, std::make_unique<T>()).second.get());
  }

 private:
  static KeepListings* Outermost();

  bool outermost_ = false;
  std::vector<std::pair<std::type_index, std::unique_ptr<WalkState>>> states_;
};

}  // namespace dos
