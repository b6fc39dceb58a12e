/*
 * Asks for a female patient whether the consultation uses the normal or the pregnancy module.
 * Every button goes through Responde, which stores a letter in the session's ModuloEscolhido and
 * ends the dialog with a matching result. The caller can read either the letter or the modal
 * result. Unlike the other choice dialogs, the close box is not turned off here.
 */
#include "consultation/untEscolheModuloF.h"

#include "app/sessao/Sessao.h"

#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

TfrmEscolheModuloF* frmEscolheModuloF = nullptr;

TfrmEscolheModuloF::TfrmEscolheModuloF(QWidget* parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("frmEscolheModuloF"));
    setWindowTitle(QStringLiteral("Escolha do Módulo"));

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 14, 14, 14);
    auto* h = new QHBoxLayout;
    auto grande = [this](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setMinimumSize(220, 60);
        b->setAutoDefault(false);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        return b;
    };
    btnAdulto = grande("btnAdulto", QStringLiteral("Utilizar Módulo Normal"));
    btnGestante = grande("btnGestante", QStringLiteral("Utilizar Módulo Gestante"));
    h->addWidget(btnAdulto);
    h->addWidget(btnGestante);
    v->addLayout(h);
    auto* baixo = new QHBoxLayout;
    baixo->addStretch(1);
    btnFechar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setAutoDefault(false);
    baixo->addWidget(btnFechar);
    v->addLayout(baixo);

    // The pairs are N with 1, G with 2 and C with 3, so the letter and the result always agree.
    connect(btnAdulto, &QPushButton::clicked, this, [this] { Responde(QStringLiteral("N"), 1); });
    connect(btnGestante, &QPushButton::clicked, this, [this] { Responde(QStringLiteral("G"), 2); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { Responde(QStringLiteral("C"), 3); });
}

TfrmEscolheModuloF::~TfrmEscolheModuloF()
{
    if (frmEscolheModuloF == this)
        frmEscolheModuloF = nullptr;
}

void TfrmEscolheModuloF::Responde(const QString& letra, int resultado)
{
    // Without a session no letter is stored, but the dialog still closes with its result.
    if (sessao)
        sessao->ModuloEscolhido = letra;
    done(resultado);
}

void TfrmEscolheModuloF::showEvent(QShowEvent* event)
{
    ui::Dialog::showEvent(event);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}
