// The nutrients report frxNutrientes ("Nutrientes"): the 67 sums of the day
// or of the daily mean in four framed lines of captions and values, and the
// legend of the captions in a fixed-pitch font.

#include "inquiry/untNutrientes.h"

#include "app/comum/untImprimir.h"
#include "app/sessao/Sessao.h"
#include "app/comum/untRelatorioBase.h"
#include "platform/report/DataSource.h"
#include "platform/ui/Formats.h"

#include <memory>

// The sources are in-memory tables whose loaders capture this, so the name and the sums are read
// when the report is prepared, not when it is built; this runs once, from the constructor.
void TfrmNutrientes::MontaRelatorio()
{
    using namespace report;
    Report& r = frxNutrientes;
    relatorio::Moldura m = relatorio::AplicaMoldura(r, relatorio::VarianteMoldura::PaisagemTitulo);
    const double w = m.largura; // 277
    const QString arial = QStringLiteral("Arial");
    const auto& tabela = nutrientes::Tabela();

    // The patient of the inquiry window, as a one-row source.
    auto paciente = std::make_shared<MemoryTable>(QStringList{QStringLiteral("PAC_NOM__")});
    paciente->setLoader([this](MemoryTable& t) { t.append({NomePaciente}); });
    r.addSource(QStringLiteral("qryPaciente"), paciente);
    // The data source's row: always one, a nutrient not carried is empty.
    QStringList colunas;
    for (const nutrientes::Nutriente& n : tabela)
        colunas.append(n.colunaSoma());
    auto somas = std::make_shared<MemoryTable>(colunas);
    // Loads one row in nutrientes::Tabela order; a nutrient with no value becomes a null QVariant,
    // which the value format prints as empty.
    somas->setLoader([this](MemoryTable& t) {
        QVariantList linha;
        for (const std::optional<double>& v : Valores())
            linha.append(v ? QVariant(*v) : QVariant());
        t.append(linha);
    });
    r.addSource(QStringLiteral("qryNutrientes"), somas);
    // Stays 0 (the mean) until setDiaInquerito changes it.
    r.setVariable(QStringLiteral("DIAINQ"), 0);
    // DATA is set again at each preparation from the session's date, and is empty when there is no
    // session.
    r.setBeforePrepare([](Report& rel) {
        rel.setVariable(QStringLiteral("DATA"), sessao ? ui::formatDate(sessao->DataAtual.date()) : QString());
    });

    // ---- Report title: the frame, the date, the patient and what is shown.
    Band& t = *m.cabecalho;
    // Centred on the page between the logo and the date.
    m.textoCabecalho->rect = QRectF(70, 0, w - 140, 15);
    t.addText(w - 68, 0, 68, 10, QStringLiteral("INQUÉRITO REALIZADO EM [DATA]"))
        .setFont(Font(arial, 9, true))
        .setAlign(HAlign::Right, VAlign::Top)
        .setName(QStringLiteral("memData"));
    t.addHLine(0, 16, w);
    t.addText(0, 17, w / 2, 6, QStringLiteral("PACIENTE: [qryPaciente.PAC_NOM__]"))
        .setFont(Font(arial, 11, true))
        .setName(QStringLiteral("memPaciente"));
    // Computed at print time from DIAINQ: 0 gives the mean caption, and 5 gives "DIA: 05".
    t.addText(w / 2, 17, w / 2, 6, [](const Context& c) {
         const int dia = c.variable(QStringLiteral("DIAINQ")).toInt();
         return dia == 0 ? QStringLiteral("MÉDIA DE CONSUMO DIÁRIO DOS NUTRIENTES") : QStringLiteral("DIA: 0%1").arg(dia);
     })
        .setFont(Font(arial, 11, true))
        .setHAlign(HAlign::Right)
        .setName(QStringLiteral("memDiaInq"));
    t.setHeight(25);

    // ---- Master data: the sums and the legend.
    DataBand& d = m.pagina->body().addData(QStringLiteral("qryNutrientes"), 10);
    Band& b = d.band;
    b.addText(0, 0, w, 7, QStringLiteral("NUTRIENTES"))
        .setFont(Font(arial, 12, true))
        .setHAlign(HAlign::Center)
        .setName(QStringLiteral("memTitulo"));
    // Seventeen cells per line across the page: with w = 277, each cell is about 16.3 wide.
    const double larguraCelula = w / 17;
    const Format valor = Format::custom([](const QVariant& v) {
        return v.isNull() ? QString() : ui::formatSpec(QStringLiteral("%2.2n"), v.toDouble());
    });
    double y = 9;
    for (const nutrientes::Faixa& f : nutrientes::Grades) {
        for (int k = 0; k < f.quantidade; ++k) {
            const nutrientes::Nutriente& n = tabela[f.inicio + k];
            const double x = k * larguraCelula;
            // A '[' is doubled so the report engine prints it instead of reading an expression.
            b.addText(x, y, larguraCelula, 5, QString::fromUtf8(n.tituloRelatorio).replace(QLatin1Char('['), QLatin1String("[[")))
                .setFont(Font(arial, 8, true))
                .setHAlign(HAlign::Center)
                .setFrame(Frame::All)
                .setName(QStringLiteral("titulo_") + n.colunaSoma());
            b.addText(x, y + 5, larguraCelula, 5, QStringLiteral("[") + n.colunaSoma() + QStringLiteral("]"))
                .setFont(Font(arial, 8))
                .setHAlign(HAlign::Right)
                .setFrame(Frame::All)
                .setFormat(valor)
                .setName(QStringLiteral("valor_") + n.colunaSoma());
        }
        // Each line takes 12: a caption of 5, a value of 5 and a gap of 2, so y goes 9, 21, 33, 45
        // and ends at 57.
        y += 12;
    }
    b.addText(0, y, 40, 6, QStringLiteral("Legenda")).setFont(Font(arial, 10, true)).setName(QStringLiteral("memLegendaTitulo"));
    b.addHLine(0, y + 6, w);
    y += 7;
    // Fixed pitch, so that the 7 and 15 character columns line up.
    const Font fixa(QStringLiteral("Courier New"), 8);
    const QStringList legenda = nutrientes::LinhasLegenda();
    const double larguraColuna = w / 5, alturaLinha = 3.6;
    int linha = 0;
    for (int c = 0; c < int(nutrientes::ColunasLegenda.size()); ++c) {
        // ColunasLegenda gives the number of lines in each of the five columns. linha keeps
        // running from one column to the next, so the legend flows down each column in turn and
        // stops when its lines run out.
        for (int k = 0; k < nutrientes::ColunasLegenda[c] && linha < legenda.size(); ++k, ++linha) {
            b.addText(c * larguraColuna, y + k * alturaLinha, larguraColuna, alturaLinha,
                      QString(legenda[linha]).replace(QLatin1Char('['), QLatin1String("[[")))
                .setFont(fixa)
                .setWordWrap(false)
                .setPadding(0, 0)
                .setName(QStringLiteral("legenda"));
        }
    }
    // With y = 64 after the sums, the band is 64 + 14 × 3.6 + 2 = 116.4 tall, which fits legend
    // columns of up to 14 lines.
    b.setHeight(y + 14 * alturaLinha + 2);
}

// Points the shared print dialog at this report; the sources are loaded when it is prepared there.
void TfrmNutrientes::btnImprimirClick()
{
    ui::createOnce(frmImprimir, this);
    frmImprimir->frxRelatorio = &frxNutrientes;
    ui::showModal(frmImprimir);
}
