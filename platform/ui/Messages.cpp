/*
 * Builds and shows the program's message boxes from a MessageRequest. The public helpers fill in a
 * request's caption, icon, buttons and its default and Esc answers. showMessage then either passes
 * the request to the installed answerer or runs a modal QMessageBox and turns the clicked button
 * back into a MessageButton. Each button carries its MessageButton in a dynamic property, which is
 * how the answer is recovered. MessageRecorder installs itself as the answerer for as long as it
 * lives, logs every request, and puts the previous answerer back when it goes.
 */
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

// The one answerer for the whole process; while it is set, showMessage opens no box at all.
MessageAnswerer g_answerer;

QString buttonText(MessageButton b)
{
    switch (b) {
    case MessageButton::Ok: return QStringLiteral("OK");
    case MessageButton::Yes: return QStringLiteral("&Sim");
    case MessageButton::No: return QStringLiteral("&Não");
    }
    return QString();
}

QMessageBox::ButtonRole buttonRole(MessageButton b)
{
    switch (b) {
    case MessageButton::Ok: return QMessageBox::AcceptRole;
    case MessageButton::Yes: return QMessageBox::YesRole;
    case MessageButton::No: return QMessageBox::NoRole;
    }
    return QMessageBox::AcceptRole;
}

QMessageBox::Icon boxIcon(MessageIcon i)
{
    switch (i) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

MessageRequest okBox(MessageFamily family, const QString& caption, const QString& text,
                     MessageIcon icon, QWidget* parent)
{
    MessageRequest r;
    r.family = family;
    r.caption = caption;
    r.text = text;
    r.icon = icon;
    r.buttons = {MessageButton::Ok};
    r.defaultButton = MessageButton::Ok;
    // Esc on a notice answers Ok, the same as clicking its only button.
    r.escapeButton = MessageButton::Ok;
    r.parent = parent;
    return r;
}

MessageRequest yesNoBox(MessageFamily family, const QString& caption, const QString& text,
                        MessageButton defaultButton, QWidget* parent)
{
    MessageRequest r;
    r.family = family;
    r.caption = caption;
    r.text = text;
    r.icon = MessageIcon::Question;
    r.buttons = {MessageButton::Yes, MessageButton::No};
    r.defaultButton = defaultButton;
    // Esc or closing the box answers No, whichever button is the default.
    r.escapeButton = MessageButton::No;
    r.parent = parent;
    return r;
}

const char* const ButtonProperty = "selkoMessageButton";

} // namespace

std::unique_ptr<QMessageBox> createMessageBox(const MessageRequest& r)
{
    QWidget* parent = r.parent;
    // With no parent given, the box goes over the current modal dialog, else over the active
    // window; both may be null, which leaves the box a top-level window.
    if (!parent)
        parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(r.caption);
    // Plain text, so a message containing markup characters is shown exactly as written.
    box->setTextFormat(Qt::PlainText);
    box->setText(r.text);
    box->setIcon(boxIcon(r.icon));
    for (MessageButton b : r.buttons) {
        QPushButton* pb = box->addButton(buttonText(b), buttonRole(b));
        // The enum value is stored so that answerOf can map the click back without comparing the
        // button's text or role.
        pb->setProperty(ButtonProperty, int(b));
        if (b == r.defaultButton)
            box->setDefaultButton(pb);
        if (b == r.escapeButton)
            box->setEscapeButton(pb);
    }
    return box;
}

MessageButton answerOf(const QMessageBox& box, const MessageRequest& r)
{
    QAbstractButton* clicked = box.clickedButton();
    if (clicked && clicked->property(ButtonProperty).isValid())
        return MessageButton(clicked->property(ButtonProperty).toInt());
    // Closing the box from its title bar leaves none of our buttons clicked, which counts as Esc.
    return r.escapeButton;
}

MessageButton showMessage(const MessageRequest& request)
{
    if (g_answerer) {
        // For example, Ok returned for a Yes/No request is not offered, so the answer becomes No.
        MessageButton b = g_answerer(request);
        // An answer that the box does not offer counts as Esc.
        return request.buttons.contains(b) ? b : request.escapeButton;
    }
    auto box = createMessageBox(request);
    box->exec();
    return answerOf(*box, request);
}

void informacao(const QString& text, QWidget* parent)
{
    showMessage(okBox(MessageFamily::Dialog, caption::Informacao, text, MessageIcon::Information, parent));
}

bool confirmacao(const QString& text, QWidget* parent)
{
    return showMessage(yesNoBox(MessageFamily::Dialog, caption::Confirmacao, text, MessageButton::Yes, parent))
        == MessageButton::Yes;
}

void aviso(const QString& text, QWidget* parent)
{
    showMessage(okBox(MessageFamily::Dialog, caption::Aviso, text, MessageIcon::Warning, parent));
}

void erro(const QString& text, QWidget* parent)
{
    showMessage(okBox(MessageFamily::Dialog, caption::Erro, text, MessageIcon::Error, parent));
}

bool pergunta(const QString& text, const QString& caption, QWidget* parent)
{
    // Unlike confirmacao, this question defaults to No, so pressing Enter at once declines.
    return showMessage(yesNoBox(MessageFamily::System, caption, text, MessageButton::No, parent))
        == MessageButton::Yes;
}

void avisoSistema(const QString& text, MessageIcon icon, QWidget* parent)
{
    showMessage(okBox(MessageFamily::System, caption::Aviso, text, icon, parent));
}

void erroSistema(const QString& text, QWidget* parent)
{
    showMessage(okBox(MessageFamily::System, caption::Erro, text, MessageIcon::Error, parent));
}

void notificacao(const QString& caption, const QString& text, MessageIcon icon, QWidget* parent)
{
    showMessage(okBox(MessageFamily::System, caption, text, icon, parent));
}

MessageAnswerer setMessageAnswerer(MessageAnswerer answerer)
{
    // The previous answerer is returned so the caller can restore it; recorders that are nested
    // restore in reverse order of creation.
    MessageAnswerer previous = std::move(g_answerer);
    g_answerer = std::move(answerer);
    return previous;
}

MessageRecorder::MessageRecorder()
{
    m_previous = setMessageAnswerer([this](const MessageRequest& r) { return answer(r); });
}

MessageRecorder::~MessageRecorder()
{
    setMessageAnswerer(std::move(m_previous));
}

MessageButton MessageRecorder::answer(const MessageRequest& request)
{
    m_messages.append(request);
    if (m_observer)
        m_observer(request);
    // A notice does not consume a queued answer, so the queue only lines up with questions that
    // offer a choice.
    if (request.buttons.size() == 1)
        return request.buttons.first(); // a notice: nothing to choose
    if (!m_queue.isEmpty())
        return m_queue.takeFirst();
    // Once the queue is empty, a fixed default answer, if one was given, wins over the request's
    // own default.
    if (m_default)
        return *m_default;
    return request.defaultButton;
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const auto& m : m_messages)
        out << m.text;
    return out;
}

QStringList MessageRecorder::captions() const
{
    QStringList out;
    for (const auto& m : m_messages)
        out << m.caption;
    return out;
}

} // namespace ui
