#pragma once
// The start-up window: the main window of the program. Its button opens the
// control panel; closing it ends the program at once. Under the button, the
// support area: remote assistance and a support message by e-mail, both
// without the database.

#include <QWidget>

class QPushButton;
class QFrame;
class QLabel;

namespace ui {
class UpperLineEdit;
class LowerLineEdit;
class Memo;
}

class TfrmInicial : public QWidget {
    Q_OBJECT
public:
    explicit TfrmInicial(QWidget* parent = nullptr);
    ~TfrmInicial() override;

    QPushButton* btnSelko = nullptr;
    QFrame* pnlSuporte = nullptr; // the support area

    // ---- Support area
    QPushButton* btnAssistencia = nullptr;  // "Iniciar Assistência Remota"
    QLabel* lblNome = nullptr;
    ui::UpperLineEdit* txtNome = nullptr;   // sender's name
    QLabel* lblEmail = nullptr;
    ui::LowerLineEdit* txtEmail = nullptr;  // address for the answer
    QLabel* lblAssunto = nullptr;
    ui::UpperLineEdit* txtAssunto = nullptr;
    ui::Memo* txtMensagem = nullptr;
    QPushButton* btnEmail = nullptr;        // "Enviar e-mail para " + the support mailbox

    void btnSelkoClick();
    void btnAssistenciaClick();
    void btnEmailClick();
    // Sends the support message; true when the relay accepted it. A refusal
    // by the relay shows its text and gives false; a relay that cannot be
    // reached leaves as an exception for the error box.
    bool EnviaEmail();

    // The outside remote-assistance program, next to the main program.
    static QString ProgramaAssistencia();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void MontaSuporte();
};

extern TfrmInicial* frmInicial;
