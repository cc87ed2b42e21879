// Identity of every scene object and component, and `Ref<T>`, the weak handle
// that game code keeps instead of a pointer: it reads as null once its object
// has been destroyed, so a stale reference can never dangle.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace snip {

class Object;

/// Shared between an object and every Ref to it; `ptr` is cleared at destruction.
struct ObjectLife {
    Object* ptr = nullptr;
};

/// Raised when code reaches through a null or destroyed reference. The callback
/// dispatcher logs it like any other error and abandons only that callback.
class NullReferenceError : public std::runtime_error {
public:
    explicit NullReferenceError(const std::string& what) : std::runtime_error(what) {}
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique for the life of the process; never reused.
    uint64_t instanceId() const { return id_; }
    const std::shared_ptr<ObjectLife>& life() const { return life_; }
    /// False once the object has been destroyed (Refs to it read null).
    bool alive() const { return life_->ptr != nullptr; }

protected:
    /// Cuts every Ref to this object. Called by the scene when it destroys it.
    void MarkDestroyed() { life_->ptr = nullptr; }
    friend class Scene;

private:
    std::shared_ptr<ObjectLife> life_;
    uint64_t id_;
};

/// Weak handle to an Object-derived T. Copyable, comparable, cheap.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : life_(p ? p->life() : nullptr) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& o) : life_(o.life_) {}

    /// The object, or nullptr if unset or destroyed.
    T* get() const {
        if (!life_ || !life_->ptr) return nullptr;
        return static_cast<T*>(life_->ptr);
    }
    /// Throws NullReferenceError when unset or destroyed.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

    /// Ref to the same object as a U, or null when it is not one.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }
    void Reset() { life_.reset(); }

private:
    template <class U>
    friend class Ref;
    T* Checked() const {
        T* p = get();
        if (!p) throw NullReferenceError(life_ ? "The object has been destroyed but is still accessed"
                                               : "Object reference not set to an object");
        return p;
    }
    std::shared_ptr<ObjectLife> life_;
};

}  // namespace snip
