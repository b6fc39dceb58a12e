#pragma once
// The program's message boxes, in one place. Every window shows its
// messages through these functions, never through QMessageBox directly, so
// that captions and buttons stay the same everywhere and tests can read and
// answer every box.
//
// Two families, as the users know them:
// - the dialog family: "Informação" (OK), "Confirmação" (&Sim / &Não, Sim is
//   the default, Esc answers Não), "Aviso" and "Erro" (OK);
// - the system family: questions with Sim / Não, the question icon and Não
//   as the default, under one of the captions below; notices with OK alone.
// The error box that ends a failed user action (see Errors.h) is a third
// kind with the caption "Erro".

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QMessageBox;
class QWidget;

namespace ui {

enum class MessageIcon { Information, Question, Warning, Error };
enum class MessageButton { Ok, Yes, No };
enum class MessageFamily { Dialog, System, ErrorBox };

// Captions of the system family's questions and notices.
namespace caption {
inline const QString Informacao = QStringLiteral("Informação");
inline const QString Confirmacao = QStringLiteral("Confirmação");
inline const QString Aviso = QStringLiteral("Aviso");
inline const QString Erro = QStringLiteral("Erro");
inline const QString ConfirmeExclusao = QStringLiteral("Confirme a Exclusão");
inline const QString ConfirmacaoParaExclusao = QStringLiteral("Confirmação para Exclusão");
inline const QString ConfirmeInclusao = QStringLiteral("Confirme a Inclusão");
inline const QString ConfirmeGravacao = QStringLiteral("Confirme a Gravação");
inline const QString CaminhoBancoDeDados = QStringLiteral("Caminho do Banco de Dados a Informar");
}

// Everything about one box: what it shows and how it may be answered.
struct MessageRequest {
    MessageFamily family = MessageFamily::Dialog;
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::Information;
    QList<MessageButton> buttons;       // in the order shown
    MessageButton defaultButton = MessageButton::Ok;
    MessageButton escapeButton = MessageButton::Ok; // what Esc (or the close box) answers
    QWidget* parent = nullptr;

    bool isQuestion() const { return buttons.contains(MessageButton::Yes); }
};

// Shows any box and returns the button pressed. Goes through the answerer
// when one is installed.
MessageButton showMessage(const MessageRequest& request);

// The box that showMessage() runs when no answerer is installed (built here
// so that tests can look at it); answerOf() tells which button was pressed.
std::unique_ptr<QMessageBox> createMessageBox(const MessageRequest& request);
MessageButton answerOf(const QMessageBox& box, const MessageRequest& request);

// ---- Dialog family --------------------------------------------------------
// "Informação", information icon, OK (refusals, empty results, success).
void informacao(const QString& text, QWidget* parent = nullptr);
// "Confirmação", question icon, &Sim / &Não, Sim the default, Esc = Não.
// True for Sim.
bool confirmacao(const QString& text, QWidget* parent = nullptr);
// "Aviso", warning icon, OK.
void aviso(const QString& text, QWidget* parent = nullptr);
// "Erro", error icon, OK.
void erro(const QString& text, QWidget* parent = nullptr);

// ---- System family --------------------------------------------------------
// A Sim / Não question with the question icon and Não as the default,
// captioned "Confirmação" unless another caption is given (caption::...).
// True for Sim.
bool pergunta(const QString& text, const QString& caption = caption::Confirmacao,
              QWidget* parent = nullptr);
// A notice with OK alone: "Aviso" with the information icon (success of
// backup and restore) or the warning icon (refusals of the lookup dialog),
// "Erro" with the error icon, or any other caption.
void avisoSistema(const QString& text, MessageIcon icon = MessageIcon::Information,
                  QWidget* parent = nullptr);
void erroSistema(const QString& text, QWidget* parent = nullptr);
void notificacao(const QString& caption, const QString& text, MessageIcon icon,
                 QWidget* parent = nullptr);

// ---- The seam for tests ---------------------------------------------------
// An answerer receives every box instead of the user and returns the button
// "pressed". Returns the previous answerer; an empty function restores the
// real boxes.
using MessageAnswerer = std::function<MessageButton(const MessageRequest&)>;
MessageAnswerer setMessageAnswerer(MessageAnswerer answerer);

// Records every box shown while it lives and answers them. A notice (OK
// alone) is answered OK. A question takes the answers queued by answerNext()
// in order, then the default answer when one is set, otherwise the box's own
// default button. Restores the previous
// answerer when destroyed. Not for production code.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void answerNext(MessageButton button) { m_queue.append(button); }
    void answerNext(bool yes) { answerNext(yes ? MessageButton::Yes : MessageButton::No); }
    void setDefaultAnswer(std::optional<MessageButton> button) { m_default = button; }
    // Called for every box before it is answered (to look at a window while
    // the box is "open").
    void onMessage(std::function<void(const MessageRequest&)> f) { m_observer = std::move(f); }

    const QList<MessageRequest>& messages() const { return m_messages; }
    int count() const { return int(m_messages.size()); }
    bool isEmpty() const { return m_messages.isEmpty(); }
    const MessageRequest& last() const { return m_messages.last(); }
    QStringList texts() const;
    QStringList captions() const;
    void clear() { m_messages.clear(); }

private:
    MessageButton answer(const MessageRequest& request);
    QList<MessageRequest> m_messages;
    QList<MessageButton> m_queue;
    std::optional<MessageButton> m_default;
    std::function<void(const MessageRequest&)> m_observer;
    MessageAnswerer m_previous;
};

} // namespace ui
