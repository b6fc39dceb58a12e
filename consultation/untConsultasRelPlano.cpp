// The plan report "Plano Alimentar" ("Imprimir Plano Atual"): the plan rows of
// the consultation shown, grouped by meal with their calories, the plan's
// observation and the clinic's plan notes, on the portrait frame.

#include "consultation/untConsultas.h"

#include "app/comum/untImprimir.h"
#include "app/sessao/Sessao.h"
#include "app/comum/untRelatorioBase.h"
#include "platform/report/QuerySource.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

// Lays out frxPlano: the portrait frame, a header with the print date, patient and column
// captions, a data band over qryPlano grouped by meal with each meal's calorie total, and a
// summary with the plan's total and both observation texts.
void TfrmConsultas::MontaRelatorioPlano()
{
    using namespace report;
    relatorio::OpcoesMoldura opcoes;
    opcoes.rodapeSomenteComTexto = true;
    relatorio::Moldura m = relatorio::AplicaMoldura(frxPlano, relatorio::VarianteMoldura::Retrato, opcoes);
    const double w = m.largura;

    // The header text leaves room at the top right for the date of printing:
    // the server's today, as every report of the program.
    m.textoCabecalho->rect = QRectF(30, 0, 100, 23);
    // The text is a function, so the date is read when the report is printed, not when it is laid
    // out; without a session an invalid QDate is formatted.
    m.cabecalho->addText(w - 58, 0, 58, 5,
                         [](const Context&) {
                             return QStringLiteral("CONSULTA REALIZADA EM ")
                                    + ui::formatDate(sessao ? sessao->DataAtual.date() : QDate());
                         })
        .setName(QStringLiteral("dataImpressao"))
        .setFont(Font("Arial", 8, true))
        .setHAlign(HAlign::Right);
    // Rows are stacked below the frame's free line: patient at y+1, captions at y+8, rule at y+14,
    // band height y+15; with yLivre 20 the rule lies at 34 inside a 35-high header.
    const double y = m.yLivre;
    m.cabecalho->addText(0, y + 1, w, 6, QStringLiteral("PARA: [qryPaciente.PAC_NOM__]"))
        .setFont(Font("Arial", 11, true));
    m.cabecalho->addText(0, y + 8, 60, 6, QStringLiteral("  REFEIÇÃO")).setFont(Font("Arial", 10, true));
    m.cabecalho->addText(60, y + 8, 70, 6, QStringLiteral("GRUPO")).setFont(Font("Arial", 10, true)).setHAlign(HAlign::Center);
    // The caption spans the last 60 units, the width of the portions cell (w-60, 22 wide) and the
    // unit cell (w-38, 38 wide) together.
    m.cabecalho->addText(w - 60, y + 8, 60, 6, QStringLiteral("QUANTIDADE   "))
        .setFont(Font("Arial", 10, true))
        .setHAlign(HAlign::Right);
    m.cabecalho->addHLine(0, y + 14, w);
    m.cabecalho->setHeight(y + 15);

    // These names are what the bracketed fields refer to, such as [qryPaciente.PAC_NOM__] and
    // [qryConsulta.CON_OBS__].
    frxPlano.addSource(QStringLiteral("qryConsulta"), std::make_shared<QuerySource>(qryRelConsulta));
    frxPlano.addSource(QStringLiteral("qryPaciente"), std::make_shared<QuerySource>(datPaciente, false));
    frxPlano.addSource(QStringLiteral("qryPlano"), std::make_shared<QuerySource>(datRelPlano, false));

    DataBand& d = frxPlano.page().body().addData(QStringLiteral("qryPlano"), 5);
    // CALORIAS sums PLA_CAL__ and is printed twice: in each meal's footer and in the summary as
    // the plan total.
    d.addSum(QStringLiteral("CALORIAS"), QStringLiteral("PLA_CAL__"));
    // The group header and footer frame the rows of one PLA_REF__ value, with the meal name above
    // and its calorie total below.
    Group& refeicao = d.addGroup(QStringLiteral("PLA_REF__"));
    refeicao.header.setHeight(6)
        .addText(0, 0, w, 6, QStringLiteral("    [PLA_REF__]"))
        .setName(QStringLiteral("refeicao"))
        .setFont(Font("Arial", 10, true));
    refeicao.footer.setHeight(6)
        .addText(0, 0, w, 6, QStringLiteral("Total de [CALORIAS] calorias  "))
        .setName(QStringLiteral("totalRefeicao"))
        .setFont(Font("Arial", 9, true, true))
        .setHAlign(HAlign::Right);
    const Font fonteLinha("Arial", 10);
    // All three row cells take their text colour from the row's PLA_ITE__ group code, so a row's
    // group, portions and unit share one colour.
    relatorio::CorDoTextoPorGrupo(
        // A long group name wraps and the row grows with it.
        d.band.addText(60, 0, 70, 5, QStringLiteral("[PLA_ITE_D]")).setName(QStringLiteral("grupo")).setFont(fonteLinha)
            .setHAlign(HAlign::Center).setWordWrap(true).setStretch(Stretch::Grow),
        QStringLiteral("PLA_ITE__"));
    relatorio::CorDoTextoPorGrupo(
        d.band.addText(w - 60, 0, 22, 5, QStringLiteral("[PLA_QTD__]")).setName(QStringLiteral("porcoes"))
            .setFont(fonteLinha).setHAlign(HAlign::Right).setFormat(Format::number(2)),
        QStringLiteral("PLA_ITE__"));
    relatorio::CorDoTextoPorGrupo(
        d.band.addText(w - 38, 0, 38, 5, QStringLiteral("[PLA_UNI__]   ")).setName(QStringLiteral("unidade"))
            .setFont(fonteLinha).setHAlign(HAlign::Right),
        QStringLiteral("PLA_ITE__"));

    Band& resumo = frxPlano.page().summary();
    // Height 32 fits the rule at 1, total at 2, caption at 10, the consultation's observation at
    // 17 and the clinic's notes at 24; both observation fields grow with long text.
    resumo.setHeight(32);
    resumo.addHLine(0, 1, w);
    resumo.addText(0, 2, w, 6, QStringLiteral(" Total do Plano de [CALORIAS] calorias"))
        .setName(QStringLiteral("totalPlano"))
        .setFont(Font("Arial", 10, true));
    resumo.addText(0, 10, w, 6, QStringLiteral("OBSERVAÇÕES")).setFont(Font("Arial", 10, true, false, true));
    resumo.addText(0, 17, w, 6, QStringLiteral("[qryConsulta.CON_OBS__]"))
        .setName(QStringLiteral("observacao"))
        .setFont(Font("Arial", 10))
        .setStretch(Stretch::Grow);
    resumo.addText(0, 24, w, 6, QStringLiteral("[qryConfig.CON_OBS_P]"))
        .setName(QStringLiteral("observacaoClinica"))
        .setFont(Font("Arial", 10))
        .setStretch(Stretch::Grow);
}

void TfrmConsultas::btnImprimirPlanoClick()
{
    // With no consultation shown, the plan is queried for code 0.
    const int consulta = datHistorico.isOpen() && !datHistorico.isEmpty()
                             ? datHistorico[QStringLiteral("CON_COD__")].asInteger() : 0;
    datRelPlano.close();
    datRelPlano.setParam(QStringLiteral("CON_COD__"), consulta);
    datRelPlano.open();
    // The opening refreshes the chart, as the plan's own opening does.
    AtualizaDados();
    // Closes datRelPlano when the function returns, after the empty-plan message or after the
    // print dialog.
    struct Fecha {
        db::Query& q;
        ~Fecha() { q.close(); }
    } fecha{datRelPlano};
    if (datRelPlano.isEmpty()) {
        ui::informacao(QStringLiteral("Não existe nenhum item no Plano Alimentar atual."), this);
        return;
    }
    qryRelConsulta.setParam(QStringLiteral("CON_COD__"), consulta);
    ui::createOnce(frmImprimir, this);
    // frmImprimir is shared with the chart and history printouts, so the report to print is set on
    // every click.
    frmImprimir->frxRelatorio = &frxPlano;
    ui::showModal(frmImprimir);
}
