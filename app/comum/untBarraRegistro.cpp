/*
 * Builds the shared record bar. A framed panel is made first, then the buttons are laid out in it
 * with each created button returned in a BarraRegistro. CorrigeBarraRegistro sets their enabled
 * and visible states from whether a record is being edited or exists.
 */
#include "app/comum/untBarraRegistro.h"

#include "platform/ui/Fields.h"

#include <QHBoxLayout>
#include <QList>

QFrame* PainelBarraRegistro(QWidget* janela)
{
    auto* barra = new QFrame(janela);
    barra->setObjectName(QStringLiteral("pnlBotoes"));
    barra->setFixedHeight(45);
    barra->setFrameShape(QFrame::StyledPanel);
    return barra;
}

BarraRegistro MontaBarraRegistro(QWidget* barra, std::initializer_list<BotaoBarra> outros)
{
    auto* h = new QHBoxLayout(barra);
    h->setContentsMargins(6, 4, 6, 4);
    h->setSpacing(4);
    // Every button goes through ui::smallButton at height 34, with the width raised to at least
    // 90.
    auto botao = [barra](const char* nome, const QString& texto) {
        QPushButton* b = ui::smallButton(QString::fromLatin1(nome), texto, barra, 34);
        b->setMinimumWidth(90);
        return b;
    };
    BarraRegistro b;
    b.btnNovo = botao("btnNovo", QStringLiteral("Novo"));
    b.btnAlterar = botao("btnAlterar", QStringLiteral("Alterar"));
    b.btnExcluir = botao("btnExcluir", QStringLiteral("Excluir"));
    b.btnConfirmar = botao("btnConfirmar", QStringLiteral("Confirmar"));
    b.btnCancelar = botao("btnCancelar", QStringLiteral("Cancelar"));
    QList<QPushButton*> proprios;
    for (const BotaoBarra& o : outros)
        proprios.append(*o.botao = botao(o.nome, o.texto));
    b.btnFechar = botao("btnFechar", QStringLiteral("Fechar"));
    for (QPushButton* e : {b.btnNovo, b.btnAlterar, b.btnExcluir, b.btnConfirmar, b.btnCancelar})
        h->addWidget(e);
    for (QPushButton* e : proprios)
        h->addWidget(e);
    h->addStretch(1);
    h->addWidget(b.btnFechar);
    return b;
}

// Without `escondeInativos`, visibility is never touched and only the enabled states change.
// "Fechar" is disabled while editing.
void CorrigeBarraRegistro(const BarraRegistro& b, bool editando, bool temRegistro, bool escondeInativos)
{
    b.btnNovo->setEnabled(!editando);
    b.btnAlterar->setEnabled(!editando && temRegistro);
    b.btnExcluir->setEnabled(!editando && temRegistro);
    for (QPushButton* e : {b.btnConfirmar, b.btnCancelar}) {
        if (escondeInativos)
            e->setVisible(editando);
        e->setEnabled(editando);
    }
    b.btnFechar->setEnabled(!editando);
}
