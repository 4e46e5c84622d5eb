#pragma once
#include "platform/Prompt.h"

#include <concepts>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

// A handler as it is connected to a signal: an exception that leaves the handler
// is caught here and its text shown as an error box, so none ever reaches the
// event loop (Qt leaves that undefined, and a worker thread has nothing there to
// catch it). Connect every handler of a window through guarded():
//   connect(b, &QPushButton::clicked, this, platform::guarded(this, &TForm::bClick));
//   connect(g, &Grid::cellClicked, this, platform::guarded([this](int c, int r) { ... }));
template <class Fn> class Guarded
{
public:
    explicit Guarded(Fn fn) : m_fn(std::move(fn)) {}

    // Constrained, so that a signal with more arguments than the handler takes
    // connects the way a plain functor does.
    template <class... Args>
    requires std::invocable<Fn&, Args...>
    void operator()(Args&&... args)
    {
        try {
            std::invoke(m_fn, std::forward<Args>(args)...);
        } catch (const std::exception& e) {
            showException(QString::fromUtf8(e.what()));
        } catch (...) {
            showException(QStringLiteral("Неизвестная ошибка"));
        }
    }

private:
    Fn m_fn;
};

template <class Fn> Guarded<Fn> guarded(Fn fn)
{
    return Guarded<Fn>(std::move(fn));
}

// A member function of `object` as a guarded handler; it takes the arguments the
// member function takes, the first ones of the signal.
template <class Object, class Class, class... Args>
auto guarded(Object* object, void (Class::*member)(Args...))
{
    return guarded([object, member](Args... args) { (object->*member)(args...); });
}

} // namespace platform
