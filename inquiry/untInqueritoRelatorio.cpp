// The inquiry report frxPlano ("Inquérito Alimentar"): the entries with
// grams above 0 of the inquiry shown, one day per page, grouped by meal with
// the meal's and the day's calories, and the inquiry's observation.

#include "inquiry/untInquerito.h"

#include "app/comum/untImprimir.h"
#include "app/sessao/Sessao.h"
#include "app/comum/untRelatorioBase.h"
#include "platform/report/QuerySource.h"
#include "platform/ui/Formats.h"

void TfrmInquerito::MontaRelatorio()
{
    using namespace report;
    Report& r = frxPlano;
    relatorio::Moldura m = relatorio::AplicaMoldura(r, relatorio::VarianteMoldura::Retrato);
    const double w = m.largura; // 190
    const QString arial = QStringLiteral("Arial");

    r.addSource(QStringLiteral("qryPaciente"), std::make_shared<QuerySource>(datPaciente));
    // The inquiry shown, read when the report is prepared.
    r.addSource(QStringLiteral("qryConsulta"),
                std::make_shared<QuerySource>(Transacao, QStringLiteral("SELECT * FROM INQUERITOS WHERE INQ_COD__ = :INQ_COD__"),
                                              QList<QPair<QString, QVariant>>{{QStringLiteral("INQ_COD__"), 0}}));
    r.addSource(QStringLiteral("qryPlano"), std::make_shared<QuerySource>(datRelPlano));
    // The report prints the day it is produced: the server's today.
    r.setBeforePrepare([](Report& rel) {
        rel.setVariable(QStringLiteral("DATA"), sessao ? ui::formatDate(sessao->DataAtual.date()) : QString());
    });

    // ---- Page header: the frame, the date at the top right, the patient.
    Band& cab = *m.cabecalho;
    // The header memo leaves room for the date.
    m.textoCabecalho->rect = QRectF(30, 0, w - 30 - 52, 23);
    cab.addText(w - 50, 0, 50, 10, QStringLiteral("INQUÉRITO REALIZADO EM [DATA]"))
        .setFont(Font(arial, 8, true))
        .setAlign(HAlign::Right, VAlign::Top)
        .setWordWrap(true)
        .setName(QStringLiteral("memData"));
    cab.addText(0, m.yLivre + 1, w, 6, QStringLiteral("PACIENTE: [qryPaciente.PAC_NOM__]"))
        .setFont(Font(arial, 11, true))
        .setName(QStringLiteral("memPaciente"));
    cab.setHeight(m.yLivre + 8);

    // ---- Body: days, meals, entries.
    DataBand& d = m.pagina->body().addData(QStringLiteral("qryPlano"), 5);
    d.addSum(QStringLiteral("TOTAL"), QStringLiteral("INP_KCA__"));
    Group& dia = d.addGroup(QStringLiteral("INP_DIA__"));
    dia.setNewPage();
    dia.header.setHeight(16);
    dia.header.addText(0, 1, 30, 7, QStringLiteral("DIA 0[INP_DIA__]"))
        .setFont(Font(arial, 12, true))
        .setAlign(HAlign::Center, VAlign::Center)
        .setFrame(Frame::All)
        .setName(QStringLiteral("memDia"));
    const Font titulos(arial, 9, true);
    dia.header.addText(0, 10, 60, 5, QStringLiteral("  REFEIÇÃO")).setFont(titulos);
    dia.header.addText(60, 10, 80, 5, QStringLiteral("ALIMENTO")).setFont(titulos);
    dia.header.addText(w - 50, 10, 50, 5, QStringLiteral("QUANTIDADE")).setFont(titulos).setHAlign(HAlign::Right);
    dia.header.addHLine(0, 15.5, w);
    dia.footer.setHeight(8);
    dia.footer.addText(0, 1, w, 6, QStringLiteral(" Total do Dia:  [TOTAL] calorias"))
        .setFont(Font(arial, 10, true))
        .setHAlign(HAlign::Right)
        .setFormat(Format::number(2, false))
        .setFrame(Frame::Top)
        .setName(QStringLiteral("memTotalDia"));

    Group& refeicao = d.addGroup(QStringLiteral("INP_REF__"));
    refeicao.header.setHeight(6);
    refeicao.header.addText(0, 0, w, 6, QStringLiteral("    [INP_REF__]"))
        .setFont(Font(arial, 10, true))
        .setName(QStringLiteral("memRefeicao"));
    refeicao.footer.setHeight(6);
    refeicao.footer.addText(0, 0, w, 6, QStringLiteral("Total de [TOTAL] calorias  "))
        .setFont(Font(arial, 9, false, true))
        .setHAlign(HAlign::Right)
        .setFormat(Format::number(2))
        .setName(QStringLiteral("memTotalRefeicao"));

    const Font linha(arial, 9);
    // A long food name or measure ("ENTRAR COM A QUANTIDADE EM GRAMAS") goes
    // on in a second line instead of being cut.
    d.band.addText(10, 0, 95, 5, QStringLiteral("[INP_ALI_D]"))
        .setFont(linha)
        .setStretch(Stretch::Grow)
        .setName(QStringLiteral("memAlimento"));
    d.band.addText(105, 0, 20, 5, QStringLiteral("[INP_QTD__]"))
        .setFont(linha)
        .setHAlign(HAlign::Right)
        .setFormat(Format::custom([](const QVariant& v) { return ui::formatFloat(QStringLiteral(",0.00"), v.toDouble()); }))
        .setName(QStringLiteral("memQuantidade"));
    d.band.addText(127, 0, 43, 5, QStringLiteral("[INP_UNI__]"))
        .setFont(linha)
        .setStretch(Stretch::Grow)
        .setName(QStringLiteral("memMedida"));
    // The grams as a plain number.
    d.band.addText(w - 25, 0, 25, 5, QStringLiteral("[INP_QTD_G] gr   "))
        .setFont(linha)
        .setHAlign(HAlign::Right)
        .setFormat(Format::custom([](const QVariant& v) { return ui::floatToStr(v.toDouble()); }))
        .setName(QStringLiteral("memGramas"));

    // ---- Summary: the observation.
    Band& s = m.pagina->summary().setHeight(14);
    s.addText(0, 2, w, 6, QStringLiteral("OBSERVAÇÕES")).setFont(Font(arial, 10, true)).setName(QStringLiteral("memObsTitulo"));
    s.addText(0, 8, w, 6, QStringLiteral("[qryConsulta.INQ_OBS__]"))
        .setFont(Font(arial, 9))
        .setStretch(Stretch::Grow)
        .setName(QStringLiteral("memObs"));
}

void TfrmInquerito::btnImprimirPlanoClick()
{
    if (EmEdicao() || CodigoInquerito <= 0)
        return;
    datRelPlano.close();
    datRelPlano.setParam(QStringLiteral("INQ_COD__"), CodigoInquerito);
    if (auto* inquerito = dynamic_cast<report::QuerySource*>(frxPlano.source(QStringLiteral("qryConsulta"))))
        inquerito->setParam(QStringLiteral("INQ_COD__"), CodigoInquerito);
    datRelPlano.open();
    AtualizaDados();
    ui::createOnce(frmImprimir, this);
    frmImprimir->frxRelatorio = &frxPlano;
    ui::showModal(frmImprimir);
}
