/*
 * The observation dialog finds its caller at show time by window name, then copies the caller's
 * "txtObsPlano" memo into txtObs. It enables editing only when the caller's EmEdicao() returns
 * true. "Confirmar" looks the caller up again and writes the text back before closing with result
 * 1. "Cancelar", the close box and Esc close with result 2 and write nothing.
 */
#include "consultation/plano/untOBSPlano.h"

#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Placement.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TfrmOBSPlano* frmOBSPlano = nullptr;

TfrmOBSPlano::TfrmOBSPlano(QWidget* parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("frmOBSPlano"));
    setWindowTitle(QStringLiteral("Observações para o Plano Atual"));
    setCloseBox(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The window manager's close (and Esc) is "Cancelar".
    setUserCloseAction([this] { btnCancelarClick(); });
    setMinimumSize(712, 400);
    setMaximumSize(720, 411);
    resize(712, 400);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    txtObs = new ui::UpperMemo(this);
    txtObs->setObjectName(QStringLiteral("txtObs"));
    txtObs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette p = txtObs->palette();
    p.setColor(QPalette::Text, QColor(0, 0, 128)); // navy
    txtObs->setPalette(p);
    QFont f = txtObs->font();
    f.setBold(true);
    txtObs->setFont(f);
    v->addWidget(txtObs, 1);

    btnConfirmar = ui::plainButton(QStringLiteral("btnConfirmar"), QStringLiteral("Confirmar"), this);
    btnCancelar = ui::plainButton(QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), this);
    v->addLayout(ui::dialogButtonRow({btnConfirmar, btnCancelar}));

    ui::connectClick(btnConfirmar, this, &TfrmOBSPlano::btnConfirmarClick);
    ui::connectClick(btnCancelar, this, &TfrmOBSPlano::btnCancelarClick);
    ui::keepPlacement(this, ui::KeepPosition | ui::KeepSize);
}

TfrmOBSPlano::~TfrmOBSPlano()
{
    if (frmOBSPlano == this)
        frmOBSPlano = nullptr;
}

// Maps the origin to a window name, skips windows being freed and prefers a visible one. Example:
// a hidden A then a visible B gives B; two visible windows give the first one listed.
QWidget* TfrmOBSPlano::Chamador(const QString& origem)
{
    QString nome;
    if (origem == QLatin1String("C"))
        nome = QStringLiteral("frmConsultas");
    else if (origem == QLatin1String("I"))
        nome = QStringLiteral("frmInquerito");
    else
        return nullptr;
    QWidget* achado = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != nome || ui::isBeingFreed(w))
            continue;
        if (!achado || (w->isVisible() && !achado->isVisible()))
            achado = w;
    }
    return achado;
}

ui::Memo* TfrmOBSPlano::MemoDoChamador(const QString& origem)
{
    QWidget* chamador = Chamador(origem);
    return chamador ? chamador->findChild<ui::Memo*>(QStringLiteral("txtObsPlano")) : nullptr;
}

void TfrmOBSPlano::showEvent(QShowEvent* event)
{
    ui::Dialog::showEvent(event);
    // Shows sent by the window system, such as a restore, do not reload the memo, so text being
    // typed is kept.
    if (!event->spontaneous())
        ui::runGuarded([this] { FormShow(); });
}

void TfrmOBSPlano::FormShow()
{
    QWidget* chamador = Chamador(Origem);
    ui::Memo* memo = MemoDoChamador(Origem);
    bool editando = false;
    // If the call fails, editando stays false, so the memo opens read-only.
    if (chamador)
        QMetaObject::invokeMethod(chamador, "EmEdicao", Qt::DirectConnection, Q_RETURN_ARG(bool, editando));
    txtObs->setText(memo ? memo->text() : QString());
    // Read-only when there is no caller, no memo or no edit in progress.
    txtObs->setEnabled(memo && editando);
    txtObs->setFocus();
}

void TfrmOBSPlano::btnConfirmarClick()
{
    // The caller is searched again, so the text goes to whichever matching window exists now.
    if (ui::Memo* memo = MemoDoChamador(Origem))
        memo->setText(txtObs->text());
    done(1);
}

void TfrmOBSPlano::btnCancelarClick()
{
    // Result 2 tells "Cancelar" apart from "Confirmar" (1).
    done(2);
}
