#pragma once
#include "ui/errorbox.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <type_traits>
#include <utility>

namespace ui {

namespace detail {
// A slot takes what it can of the signal's arguments: a member of the window or any callable,
// with all of them or none.
template <class Window, class Slot, class... Args>
void callSlot(Window* window, Slot& slot, Args&&... args)
{
    if constexpr (std::is_member_function_pointer_v<Slot>) {
        if constexpr (std::is_invocable_v<Slot&, Window*, Args...>)
            std::invoke(slot, window, std::forward<Args>(args)...);
        else
            std::invoke(slot, window);
    } else if constexpr (std::is_invocable_v<Slot&, Args...>) {
        std::invoke(slot, std::forward<Args>(args)...);
    } else {
        std::invoke(slot);
    }
}
} // namespace detail

// Wires `signal` of `sender` to `slot` inside the error edge (ui::guarded over `window`), so a
// slot that reaches the database cannot be connected outside it. `slot` is a member of the
// window or a callable; it gets the signal's arguments when it takes them.
//
//     ui::connectGuarded(sil, &QPushButton::clicked, this, &TFrm_Tanim::bt_kayit_silClick);
//     ui::connectGuarded(grid, &ui::DataGrid::rowActivated, this, [this] { bt_duzenleClick(); });
template <class Sender, class Signal, class Window, class Slot>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Window* window, Slot slot)
{
    static_assert(std::is_base_of_v<QWidget, Window>, "the edge shows its box over a window");
    return QObject::connect(sender, signal, window, [window, slot](auto&&... args) mutable {
        guarded(window, [&] { detail::callSlot(window, slot, std::forward<decltype(args)>(args)...); });
    });
}

} // namespace ui
