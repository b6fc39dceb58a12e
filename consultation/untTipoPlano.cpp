/*
 * Builds the dialog that asks how the plan of a new consultation starts: a bold title, three
 * option buttons each followed by a centred plain-text explanation, and a Cancelar button at the
 * bottom right. Each button closes the dialog through done() with a fixed result from 1 to 4,
 * which the caller reads as the modal result. Configura fills the default-plan texts for the
 * module and enables the last-plan option; the constructor calls it once with both flags false, so
 * a pediatric patient or one with consultations needs a second call before the dialog is shown.
 * showEvent centres the window on the primary screen each time it appears.
 */
#include "consultation/untTipoPlano.h"

#include "platform/ui/Errors.h"

#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

// Shared pointer to the open instance; the destructor clears it only when it still points to that
// instance.
TfrmTipoPlano* frmTipoPlano = nullptr;

TfrmTipoPlano::TfrmTipoPlano(QWidget* parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("frmTipoPlano"));
    setWindowTitle(QStringLiteral("Seleção do Tipo de Plano Alimentar"));
    setCloseBox(false);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 12, 16, 12);
    v->setSpacing(6);
    lblTitulo = new QLabel(QStringLiteral("O QUE VOCÊ DESEJA FAZER ???"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setAlignment(Qt::AlignCenter);
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    lblTitulo->setFont(f);
    v->addWidget(lblTitulo);

    // Creates one button with its explanation label below it; the order of the three calls fixes
    // the vertical order. The pointers are taken by reference so the member fields themselves are
    // filled.
    auto opcao = [this, v](const char* nome, const char* nomeTexto, QPushButton*& botao, QLabel*& texto) {
        botao = new QPushButton(this);
        botao->setObjectName(QString::fromLatin1(nome));
        botao->setMinimumSize(440, 44);
        // With auto-default off, Enter does not pick an option just because its button has focus.
        botao->setAutoDefault(false);
        QFont fb = botao->font();
        fb.setBold(true);
        botao->setFont(fb);
        texto = new QLabel(this);
        texto->setObjectName(QString::fromLatin1(nomeTexto));
        // Plain text keeps the explicit line breaks of the explanations and shows the text
        // literally.
        texto->setTextFormat(Qt::PlainText);
        texto->setAlignment(Qt::AlignCenter);
        v->addSpacing(6);
        v->addWidget(botao);
        v->addWidget(texto);
    };
    opcao("btnPersonalizado", "lblPersonalizado", btnPersonalizado, lblPersonalizado);
    opcao("btnPadrao", "lblPadrao", btnPadrao, lblPadrao);
    opcao("btnUltimo", "lblUltimo", btnUltimo, lblUltimo);
    // The default-plan button and label get no text here: Configura writes them, since they depend
    // on the module.
    btnPersonalizado->setText(QStringLiteral("Iniciar Plano Personalizado"));
    lblPersonalizado->setText(QStringLiteral("Nessa opção será possível personalizar as refeições e os grupo\n"
                                             "as serem montados no novo plano alimentar"));
    btnUltimo->setText(QStringLiteral("Iniciar Pelo Mesmo Plano Montado na Última Consulta"));
    lblUltimo->setText(QStringLiteral("Nessa opção será utilizado o último plano alimentar montado\n"
                                      "para esse paciente."));

    auto* baixo = new QHBoxLayout;
    baixo->addStretch(1);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setAutoDefault(false);
    baixo->addWidget(btnCancelar);
    v->addSpacing(6);
    v->addLayout(baixo);

    // The results 1 to 4 match the header: personalised, default, last consultation, cancel.
    connect(btnPersonalizado, &QPushButton::clicked, this, [this] { done(1); });
    connect(btnPadrao, &QPushButton::clicked, this, [this] { done(2); });
    connect(btnUltimo, &QPushButton::clicked, this, [this] { done(3); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { done(4); });
    // Starts with the adult texts and the last-plan option disabled until the caller says
    // otherwise.
    Configura(false, false);
}

TfrmTipoPlano::~TfrmTipoPlano()
{
    if (frmTipoPlano == this)
        frmTipoPlano = nullptr;
}

void TfrmTipoPlano::Configura(bool Pediatrico, bool TemConsultas)
{
    if (Pediatrico) {
        btnPadrao->setText(QStringLiteral("Iniciar Plano Padrão de 1094 Kcal"));
        lblPadrao->setText(QStringLiteral("Nessa opção será utilizado o plano padrão de 1094 Kcal"));
    } else {
        btnPadrao->setText(QStringLiteral("Iniciar Plano Padrão de 1943 Kcal"));
        lblPadrao->setText(QStringLiteral("Nessa opção será utilizado o plano padrão de 1943 Kcal sugerido\n"
                                          " no GUIA ALIMENTAR PARA A POPULAÇÃO BRASILEIRA"));
    }
    // Without a previous consultation there is no plan to repeat, so that option cannot be chosen.
    btnUltimo->setEnabled(TemConsultas);
}

void TfrmTipoPlano::showEvent(QShowEvent* event)
{
    // The base handler runs first; then the window's own centre is subtracted from the screen's,
    // e.g. an available area centred at (960, 520) and a 480x300 window (centre 239, 149) put the
    // window's corner at (721, 371).
    ui::Dialog::showEvent(event);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}
