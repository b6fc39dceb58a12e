/*
 * A fixed-size modal question with three stacked buttons: each button ends the dialog with its
 * Escolha value, so the caller reads 1, 2 or 3 as the modal result, and Esc or the close box also
 * give Cancelar.
 */
#include "app/untReceitaEscolha.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TfrmReceitaEscolha* frmReceitaEscolha = nullptr;

TfrmReceitaEscolha::TfrmReceitaEscolha(QWidget* parent)
    : ui::Dialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmReceitaEscolha"));
    setWindowTitle(QStringLiteral("Escolha uma Opção"));
    setFixedSize(320, 190);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    // Builds one button and wires it so that done() returns the captured resultado, so each
    // button's modal result is the enum value it was made with.
    auto botao = [this, layout](const char* nome, const QString& titulo, int resultado) {
        auto* b = new QPushButton(titulo, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setMinimumHeight(40);
        b->setAutoDefault(false);
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, resultado] { done(resultado); });
        return b;
    };
    btnNovo = botao("btnNovo", QStringLiteral("Iniciar um Novo Impresso"), Novo);
    btnCarregar = botao("btnCarregar", QStringLiteral("Carregar um Impresso Exixtente"), Carregar);
    btnCancelar = botao("btnCancelar", QStringLiteral("Cancelar"), Cancelar);
    // Esc and the close box answer "Cancelar".
    setUserCloseAction([this] { done(Cancelar); });
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

TfrmReceitaEscolha::~TfrmReceitaEscolha()
{
    // Clears the global only while it still points here, so destroying some other instance leaves
    // the live one reachable.
    if (frmReceitaEscolha == this)
        frmReceitaEscolha = nullptr;
}
