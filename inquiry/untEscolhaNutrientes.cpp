/*
 * Asks, for an inquiry of several days, whether to show one day's nutrients or the daily mean. The
 * first two buttons open the nutrient window through TfrmNutrientes and then end the dialog with
 * result 1 or 2. "Cancelar" and a bare Esc end it with 3 and open nothing. The global pointer is
 * cleared on destruction only when it still refers to this dialog.
 */
#include "inquiry/untEscolhaNutrientes.h"

#include "inquiry/untInquerito.h"
#include "inquiry/untNutrientes.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/WholeText.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

TfrmEscolhaNutrientes* frmEscolhaNutrientes = nullptr;

TfrmEscolhaNutrientes::TfrmEscolhaNutrientes(TfrmInquerito* inquerito)
    : ui::Dialog(inquerito), m_inquerito(inquerito)
{
    setObjectName(QStringLiteral("frmEscolhaNutrientes"));
    setWindowTitle(QStringLiteral("Escolha uma opção"));
    setCloseBox(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(555, 139);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(12, 12, 12, 12);
    raiz->setSpacing(12);
    auto* texto = new QLabel(QStringLiteral("Seu Inquerito contém mais de um dia, o que deseja visualizar?"), this);
    texto->setTextFormat(Qt::PlainText);
    QFont f = texto->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 1);
    texto->setFont(f);
    raiz->addWidget(texto);
    auto* botoes = new QHBoxLayout;
    // Three long captions side by side: each wraps in its button.
    btnDia = ui::wrapButton(QStringLiteral("btnDia"), QStringLiteral("Consumo de Nutrientes Dia Atual"), this);
    btnMedia = ui::wrapButton(QStringLiteral("btnMedia"), QStringLiteral("Média Diária de Consumos dos Nutrientes"), this);
    btnCancelar = ui::wrapButton(QStringLiteral("btnCancelar"), QStringLiteral("Cancelar e voltar ao Inquérito"), this);
    for (QPushButton* b : {btnDia, btnMedia, btnCancelar}) {
        b->setMinimumHeight(48);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);

    ui::connectClick(btnDia, this, &TfrmEscolhaNutrientes::btnDiaClick);
    ui::connectClick(btnMedia, this, &TfrmEscolhaNutrientes::btnMediaClick);
    ui::connectClick(btnCancelar, this, &TfrmEscolhaNutrientes::btnCancelarClick);
}

TfrmEscolhaNutrientes::~TfrmEscolhaNutrientes()
{
    // A newer dialog already stored in the global is left in place.
    if (frmEscolhaNutrientes == this)
        frmEscolhaNutrientes = nullptr;
}

void TfrmEscolhaNutrientes::showEvent(QShowEvent* event)
{
    ui::Dialog::showEvent(event);
    // Runs on every show, centring on the primary screen's usable area. With no screen, the dialog
    // stays where it is.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TfrmEscolhaNutrientes::keyPressEvent(QKeyEvent* e)
{
    // No border icons, but Esc is "Cancelar e voltar ao Inquérito".
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        btnCancelarClick();
        return;
    }
    ui::Dialog::keyPressEvent(e);
}

void TfrmEscolhaNutrientes::btnDiaClick()
{
    // The day is read from the inquiry window at click time, and the nutrient window is opened
    // before this dialog closes.
    TfrmNutrientes::MostraDia(m_inquerito, m_inquerito->DiaAtual);
    done(1);
}

void TfrmEscolhaNutrientes::btnMediaClick()
{
    TfrmNutrientes::MostraMedia(m_inquerito);
    done(2);
}

void TfrmEscolhaNutrientes::btnCancelarClick()
{
    // Esc ends with this same 3, so the caller cannot tell it from the button.
    done(3);
}
