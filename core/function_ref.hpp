// A reference to a callable: what a routine that calls back, and does not
// keep the callable, takes as its parameter. Any function, lambda (with or
// without captures) or function object fits; nothing is copied or allocated.
// The callable must outlive the reference, as an argument of a call does.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace core {

template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
public:
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> && std::is_invocable_r_v<R, F&, Args...>)
    FunctionRef(F&& f) noexcept  // NOLINT(google-explicit-constructor): implicit by design, as a parameter type
        : call_(&invoke<std::remove_reference_t<F>>) {
        if constexpr (std::is_function_v<std::remove_reference_t<F>>) {
            target_.function = reinterpret_cast<void (*)()>(&f);
        } else {
            target_.object = const_cast<void*>(static_cast<const void*>(std::addressof(f)));
        }
    }

    R operator()(Args... args) const { return call_(target_, std::forward<Args>(args)...); }

private:
    union Target {
        void* object;
        void (*function)();
    };

    template <class F>
    static R invoke(Target target, Args... args) {
        F& f = [target]() -> F& {
            if constexpr (std::is_function_v<F>) {
                return *reinterpret_cast<F*>(target.function);
            } else {
                return *static_cast<F*>(target.object);
            }
        }();
        if constexpr (std::is_void_v<R>) {
            std::invoke(f, std::forward<Args>(args)...);
        } else {
            return std::invoke(f, std::forward<Args>(args)...);
        }
    }

    Target target_{};
    R (*call_)(Target, Args...);
};

}  // namespace core
