/*
 * The dialog that follows a confirmed consultation: its caller sets ConsultaAtual, then the
 * professional opens the payment form or goes back. Either way the dialog ends with a result code:
 * 1 after the payment form has been shown, 2 for "Retornar" or Esc.
 */
#include "consultation/untConfirmaConsulta.h"

#include "consultation/untFinanceiro.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

// Cleared by the destructor when it points at the window being destroyed, so it never refers to a
// destroyed dialog.
TfrmConfirmaConsulta* frmConfirmaConsulta = nullptr;

TfrmConfirmaConsulta::TfrmConfirmaConsulta(QWidget* parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("frmConfirmaConsulta"));
    setWindowTitle(QStringLiteral("Finalizar Consulta"));
    setCloseBox(false); // no border icons: its buttons (and Esc) close it
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* botoes = new QHBoxLayout;
    btnIncluirFinanceiro = new QPushButton(QStringLiteral("Incluir Financeiro"), this);
    btnIncluirFinanceiro->setObjectName(QStringLiteral("btnIncluirFinanceiro"));
    btnRetornar = new QPushButton(QStringLiteral("Retornar"), this);
    btnRetornar->setObjectName(QStringLiteral("btnRetornar"));
    for (QPushButton* b : {btnIncluirFinanceiro, btnRetornar}) {
        b->setAutoDefault(false);
        b->setMinimumSize(150, 34);
        ui::setTag(b, ui::NoEnterAdvance); // Enter on a button presses it
        botoes->addWidget(b);
    }
    layout->addLayout(botoes);
    ui::installEnterAsTab(this);
    ui::connectClick(btnIncluirFinanceiro, this, &TfrmConfirmaConsulta::btnIncluirFinanceiroClick);
    ui::connectClick(btnRetornar, this, &TfrmConfirmaConsulta::btnRetornarClick);
    // Enter on a button with Tag 65536 reaches the button itself.
    for (QPushButton* b : {btnIncluirFinanceiro, btnRetornar})
        b->setDefault(false);
}

TfrmConfirmaConsulta::~TfrmConfirmaConsulta()
{
    if (frmConfirmaConsulta == this)
        frmConfirmaConsulta = nullptr;
}

int TfrmConfirmaConsulta::Consulta() const
{
    // Whitespace is trimmed first: " 42 " gives 42, while "abc", "0", "-5" or "3000000000" (above
    // the int maximum) give 0.
    const qint64 v = ui::parseInteger(ConsultaAtual.trimmed()).value_or(0);
    return v > 0 && v <= std::numeric_limits<int>::max() ? int(v) : 0;
}

void TfrmConfirmaConsulta::keyPressEvent(QKeyEvent* e)
{
    // Only a bare Esc counts; it returns before the base handler, so Esc ends the dialog with 2,
    // the same as "Retornar".
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        ui::runGuarded([this] { btnRetornarClick(); });
        return;
    }
    ui::Dialog::keyPressEvent(e);
}

void TfrmConfirmaConsulta::btnIncluirFinanceiroClick()
{
    // Without a positive key the payment form is not opened and this dialog stays open.
    if (Consulta() <= 0) {
        ui::informacao(QStringLiteral("Impossível Continuar. Não existe uma Consulta para esse Paciente."), this);
        return;
    }
    ui::showModalOnce(frmFinanceiro, this);
    // However the payment form closed, the consultation window comes back.
    done(1);
}

void TfrmConfirmaConsulta::btnRetornarClick()
{
    // Result 2 tells the caller that the payment form was not shown.
    done(2);
}
