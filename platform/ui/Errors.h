#pragma once
// The error box that ends a user action whose handler did not catch an
// error. The window keeps its state (and its open transaction); the program
// goes on. Two ways lead there:
//
// - guarded(): wraps a handler connected to a signal. An exception thrown in
//   it ends the handler and shows the error box. Connect every handler
//   through it:
//       connect(btnConfirmar, &QPushButton::clicked, this, ui::guarded(this, &TfrmX::btnConfirmarClick));
//       connect(txtPeso, &QLineEdit::textChanged, this, ui::guarded([this] { txtPesoChange(); }));
//   (ui::connectClick(button, this, &TfrmX::btnConfirmarClick) does the first in one call.)
// - ui::Application::notify(): the safety net for everything else that runs
//   from an event (overridden event handlers such as keyPressEvent or
//   closeEvent, timers, and slots that were not wrapped).
//
// The text shown is the library's or the server's own: db::Error::message()
// (its what() is the same text in UTF-8), std::exception::what(). A row in
// use at another workstation (db::ErrorKind::InUse) leads with
// registroEmUso() and keeps the server's text below it.

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ui {

// "Este registro está sendo alterado em outra estação de trabalho. Tente
// novamente em instantes.": the lead of the error box of a row in use.
QString registroEmUso();
// "Impossível gravar: enquanto a conexão com o servidor esteve perdida, este
// registro foi alterado (ou excluído) em outra estação de trabalho. ...": the
// lead of the error box of an edit whose row changed elsewhere while its
// hold was lost (db::ErrorKind::Changed, db::RowHold::check).
QString registroAlteradoEmOutraEstacao();

// The text of an error as the error box shows it.
QString errorText(const std::exception& e);
QString errorText(std::exception_ptr e);

// Shows the error box ("Erro", error icon, OK) with this text.
void showErrorBox(const QString& text);
// Inside a catch block: shows the error box for the exception being handled.
void showCurrentException();

// Runs f; an exception ends it in the error box. True when f finished.
template <class F>
bool runGuarded(F&& f)
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        showCurrentException();
        return false;
    }
}

namespace detail {

template <class F, class Tuple, std::size_t... I>
constexpr bool invocablePrefix(std::index_sequence<I...>)
{
    return std::is_invocable_v<F&, std::tuple_element_t<I, Tuple>...>;
}

// The largest N for which F can be called with the first N arguments, or -1.
template <class F, class Tuple, std::size_t N = std::tuple_size_v<Tuple>>
constexpr int longestPrefix()
{
    if constexpr (invocablePrefix<F, Tuple>(std::make_index_sequence<N>{}))
        return int(N);
    else if constexpr (N == 0)
        return -1;
    else
        return longestPrefix<F, Tuple, N - 1>();
}

template <class F, class Tuple, std::size_t... I>
void invokePrefix(F& f, Tuple&& t, std::index_sequence<I...>)
{
    std::invoke(f, std::get<I>(std::forward<Tuple>(t))...);
}

// A signal handler that shows the error box instead of letting an exception
// leave it. Called with a signal's arguments, it passes on as many of them
// as the handler takes (like a slot with fewer parameters).
template <class F>
class Guarded {
public:
    explicit Guarded(F f) : m_f(std::move(f)) {}

    template <class... A>
        requires(longestPrefix<F, std::tuple<A&&...>>() >= 0)
    void operator()(A&&... args)
    {
        constexpr int n = longestPrefix<F, std::tuple<A&&...>>();
        try {
            invokePrefix(m_f, std::forward_as_tuple(std::forward<A>(args)...), std::make_index_sequence<std::size_t(n)>{});
        } catch (...) {
            showCurrentException();
        }
    }

private:
    F m_f;
};

template <class T, class M>
struct MemberCall {
    T* object;
    M method;
    template <class... A>
        requires std::is_invocable_v<M, T*, A...>
    void operator()(A&&... args) const
    {
        std::invoke(method, object, std::forward<A>(args)...);
    }
};

} // namespace detail

template <class F>
auto guarded(F f)
{
    return detail::Guarded<std::decay_t<F>>(std::move(f));
}

template <class T, class M>
    requires std::is_member_function_pointer_v<M>
auto guarded(T* object, M method)
{
    return detail::Guarded<detail::MemberCall<T, M>>(detail::MemberCall<T, M>{object, method});
}

// connect(button, clicked, receiver, guarded(receiver, method)).
template <class Button, class T, class M>
QMetaObject::Connection connectClick(Button* button, T* receiver, M method)
{
    return QObject::connect(button, &Button::clicked, receiver, guarded(receiver, method));
}

// The application object of the program (and of the window tests): an
// error that reaches the event loop ends in the error box instead of ending
// the program. It also sets the Brazilian Portuguese formats and loads Qt's
// own Portuguese texts for the standard dialogs.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace ui
