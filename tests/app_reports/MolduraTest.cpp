// The common report frame: where each variant puts the logo, the header and
// footer texts, the product tag and the page counter, read from the settings
// row at every preparation; the colours of the food groups.

#include <gtest/gtest.h>

#include "ReportTestUtil.h"
#include "ReportsTestSupport.h"
#include "app/untMenu.h"
#include "app/comum/untRelatorioBase.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFileInfo>

using relatorio::VarianteMoldura;

namespace {

// Positions and sizes in the tables below are whole or half millimetres, so layout rounding is
// allowed 0.05 mm before a figure counts as wrong.
constexpr double kTol = 0.05; // mm

// Compares the four sides of a rectangle, each within kTol, and tags a failure with the side that
// differs. The argument is evaluated once into r_. The do/while(0) wrapper makes the macro a
// single statement, so it works after an unbraced if.
#define EXPECT_RECT(actual, ex, ey, ew, eh)               \
    do {                                                  \
        const QRectF r_ = (actual);                       \
        EXPECT_NEAR(r_.x(), (ex), kTol) << "x";           \
        EXPECT_NEAR(r_.y(), (ey), kTol) << "y";           \
        EXPECT_NEAR(r_.width(), (ew), kTol) << "width";   \
        EXPECT_NEAR(r_.height(), (eh), kTol) << "height"; \
    } while (0)

// Each test gets its own PainelTeste, whose database holds the settings row that every frame
// reads. SetUp writes a baseline row, and tests then overwrite single columns with grava before
// preparing.
class MolduraTest : public ::testing::Test {
protected:
    // Baseline: a header and a footer text, a 200 x 100 red picture as the logo (LogoBox derives
    // its 28 x 14 mm image from this size), and CON_COR_R 0, so group colouring stays off unless a
    // test turns it on.
    void SetUp() override
    {
        grava({{"CON_CAB__", "CLÍNICA TESTE"}, {"CON_ROD__", "RUA DAS FLORES, 100"},
               {"CON_LOG__", rtest::png(200, 100, Qt::red)}, {"CON_COR_R", 0}});
    }
    // Writes the listed columns into the settings row of the fixture's database. A report already
    // built picks the new values up at its next prepare(), as SettingsAreReadAtEveryPreparation
    // shows.
    void grava(const QList<QPair<QString, QVariant>>& valores) { rtest::gravaConfiguracao(painel.banco().path(), valores); }

    // A report with the frame and `linhas` body lines.
    std::unique_ptr<report::Report> relatorio(VarianteMoldura v, const relatorio::OpcoesMoldura& o = {}, int linhas = 1,
                                              relatorio::Moldura* saida = nullptr)
    {
        // The frame is applied to the new report before the body data band is added; the returned
        // Moldura is only copied out when the caller passes saida.
        auto r = std::make_unique<report::Report>("Teste");
        relatorio::Moldura m = relatorio::AplicaMoldura(*r, v, o);
        // A band without a source that prints `linhas` rows of 6 mm, each reading "CORPO n". With
        // enough rows the body spills onto more pages, which the page counter tests rely on.
        report::DataBand& d = r->page().body().addData(QString(), 6);
        d.setCount(linhas);
        d.band.addText(0, 0, 100, 6, "CORPO [Line]");
        if (saida)
            *saida = m;
        return r;
    }

    apptest::PainelTeste painel;
};

} // namespace

// Each variant: paper, and where the frame's elements stand on the first
// page (mm from the paper's corner).
TEST_F(MolduraTest, GeometryOfEachVariant)
{
    // One expected frame element: presente false means the named item must be missing from the
    // page, and x, y, w, h are ignored.
    struct Caixa {
        bool presente;
        // A height of -1 or less turns off the height check, for headers whose memo grows with its
        // text.
        double x, y, w, h;
    };
    // Shared value for "this element must not exist" in the table rows.
    const Caixa nenhuma{false, 0, 0, 0, 0};
    // One row per variant and option set: the paper size in mm, five boxes, and the texts expected
    // in the header, the product tag and the page counter.
    struct Caso {
        VarianteMoldura variante;
        relatorio::OpcoesMoldura opcoes;
        QSizeF papel;
        Caixa logo, cabecalho, rodape, etiqueta, paginas;
        QString textoCabecalho, textoEtiqueta, textoPaginas;
    };
    const QString cab = QStringLiteral("CLÍNICA TESTE");
    // Without an etiqueta option the tag reads "SELKO". With a title, the history frame puts it
    // under the clinic header after a blank line. The exams frame adds its own fixed title after a
    // single line break. The record frame numbers pages with a bare "1" in place of "Página 1 de
    // 1".
    const Caso casos[] = {
        {VarianteMoldura::Retrato, {}, {210, 297},
         {true, 11, 10, 28, 23}, {true, 40, 10, 160, 23}, {true, 10, 268, 190, 9}, {true, 175, 277, 25, 5}, nenhuma,
         cab, "SELKO", ""},
        {VarianteMoldura::Retrato, {.etiqueta = "QUILBERY"}, {210, 297},
         {true, 11, 10, 28, 23}, {true, 40, 10, 160, 23}, {true, 10, 268, 190, 9}, {true, 175, 277, 25, 5}, nenhuma,
         cab, "QUILBERY", ""},
        {VarianteMoldura::PaisagemGrafico, {}, {297, 210},
         {true, 15, 10, 28, 23}, {true, 45, 10, 237, 15}, {true, 45, 25, 237, 8}, {true, 232, 193, 50, 7}, nenhuma,
         cab, "SELKO", ""},
        {VarianteMoldura::PaisagemHistorico, {.etiqueta = "SELKO 1.0", .titulo = "HISTÓRICO DE CONSULTAS", .cabecalhoNoTitulo = true},
         {297, 210},
         {true, 15, 5, 22, 17}, {true, 45, 5, 207, -1}, {true, 15, 192, 267, 8}, {true, 257, 200, 25, 5}, nenhuma,
         cab + "\n\nHISTÓRICO DE CONSULTAS", "SELKO 1.0", ""},
        {VarianteMoldura::PaisagemHistorico, {.titulo = "RELATÓRIO DE RESULTADOS OBTIDOS", .numeraPaginas = true}, {297, 210},
         {true, 15, 5, 22, 17}, {true, 45, 5, 207, -1}, {true, 15, 192, 267, 8}, {true, 257, 200, 25, 5}, {true, 252, 5, 30, 5},
         cab + "\n\nRELATÓRIO DE RESULTADOS OBTIDOS", "SELKO", "Página 1 de 1"},
        {VarianteMoldura::RetratoExames, {}, {210, 297},
         {true, 5, 5, 19, 9}, {true, 35, 5, 140, -1}, {true, 5, 271, 200, 8}, {true, 180, 279, 25, 5}, {true, 175, 5, 30, 5},
         cab + "\nRESULTADOS DOS EXAMES", "SELKO", "Página 1 de 1"},
        {VarianteMoldura::PaisagemTitulo, {}, {297, 210},
         {true, 10, 5, 21, 15}, {true, 33, 5, 231, 15}, {true, 10, 192, 277, 8}, {true, 262, 200, 25, 5}, nenhuma,
         cab, "SELKO", ""},
        {VarianteMoldura::Cardapio, {}, {210, 297},
         {true, 10, 3, 25, 18}, {true, 37, 3, 163, 18}, nenhuma, nenhuma, nenhuma, cab, "", ""},
        {VarianteMoldura::Cardapio, {.orientacao = QPageLayout::Landscape, .margens = QMarginsF(10, 5, 10, 5)}, {297, 210},
         {true, 10, 5, 25, 18}, {true, 37, 5, 250, 18}, nenhuma, nenhuma, nenhuma, cab, "", ""},
        {VarianteMoldura::Prontuario, {}, {210, 297},
         {true, 10, 10, 28, 23}, {true, 40, 10, 120, 23}, nenhuma, nenhuma, {true, 170, 277, 30, 5}, cab, "", "1"},
        {VarianteMoldura::SemMoldura, {}, {210, 297}, nenhuma, nenhuma, nenhuma, nenhuma, nenhuma, "", "", ""},
    };
    // Each case builds a fresh one-line report, so each must fit on exactly one page.
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString("variante %1, etiqueta %2").arg(int(c.variante)).arg(c.opcoes.etiqueta).toStdString());
        auto r = relatorio(c.variante, c.opcoes);
        const report::Document& doc = r->prepare();
        ASSERT_EQ(doc.pageCount(), 1);
        const report::Page& p = doc.pages[0];
        // Paper size is allowed 0.5 mm, looser than the element positions.
        EXPECT_NEAR(p.size.width(), c.papel.width(), 0.5);
        EXPECT_NEAR(p.size.height(), c.papel.height(), 0.5);
        // Finds an item by name and checks that its presence matches the table. If found, it
        // checks position and width, and height when h is above 0. It returns the item so the
        // caller can test its text, or null so the text checks are skipped.
        auto confere = [&p](const char* nome, const Caixa& esperado) -> const report::Item* {
            SCOPED_TRACE(nome);
            const report::Item* item = p.findName(nome);
            EXPECT_EQ(item != nullptr, esperado.presente);
            if (!item || !esperado.presente)
                return item;
            EXPECT_NEAR(item->rect.x(), esperado.x, kTol);
            EXPECT_NEAR(item->rect.y(), esperado.y, kTol);
            EXPECT_NEAR(item->rect.width(), esperado.w, kTol);
            if (esperado.h > 0) {
                EXPECT_NEAR(item->rect.height(), esperado.h, kTol);
            }
            return item;
        };
        confere("logo", c.logo);
        if (const report::Item* i = confere("cabecalho", c.cabecalho)) {
            EXPECT_EQ(i->text, c.textoCabecalho);
        }
        if (const report::Item* i = confere("rodape", c.rodape)) {
            EXPECT_EQ(i->text, "RUA DAS FLORES, 100");
        }
        if (const report::Item* i = confere("etiqueta", c.etiqueta)) {
            EXPECT_EQ(i->text, c.textoEtiqueta);
        }
        if (const report::Item* i = confere("paginas", c.paginas)) {
            EXPECT_EQ(i->text, c.textoPaginas);
        }
        // Whatever the variant, the body's first line must still print.
        EXPECT_NE(p.findText("CORPO 1"), nullptr);
        // With no frame the report registers no qryConfig source, and the page holds nothing but
        // the single body line.
        if (c.variante == VarianteMoldura::SemMoldura) {
            EXPECT_EQ(r->source("qryConfig"), nullptr);
            EXPECT_EQ(p.items.size(), 1u);
        }
    }
}

// Fonts of the frame's texts, as the templates had them.
TEST_F(MolduraTest, FontsOfTheTexts)
{
    // One row per variant and named frame element, with the size and styles its text must have;
    // every text uses Arial.
    struct Caso {
        VarianteMoldura variante;
        const char* elemento;
        double tamanho;
        bool negrito, italico, sublinhado;
    };
    const Caso casos[] = {
        {VarianteMoldura::Retrato, "cabecalho", 16, true, true, true},
        {VarianteMoldura::Retrato, "rodape", 10, true, false, false},
        {VarianteMoldura::Retrato, "etiqueta", 8, true, true, false},
        {VarianteMoldura::PaisagemGrafico, "cabecalho", 16, true, true, true},
        {VarianteMoldura::PaisagemGrafico, "rodape", 10, true, true, true},
        {VarianteMoldura::PaisagemGrafico, "etiqueta", 12, true, true, false},
        {VarianteMoldura::PaisagemHistorico, "cabecalho", 14, true, false, false},
        {VarianteMoldura::PaisagemHistorico, "rodape", 11, true, false, false},
        {VarianteMoldura::RetratoExames, "cabecalho", 12, true, false, false},
        {VarianteMoldura::PaisagemTitulo, "cabecalho", 16, true, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString("variante %1 %2").arg(int(c.variante)).arg(c.elemento).toStdString());
        auto r = relatorio(c.variante);
        const report::Item* i = r->prepare().pages[0].findName(c.elemento);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->style.font.family, "Arial");
        EXPECT_EQ(i->style.font.size, c.tamanho);
        EXPECT_EQ(i->style.font.bold, c.negrito);
        EXPECT_EQ(i->style.font.italic, c.italico);
        EXPECT_EQ(i->style.font.underline, c.sublinhado);
        // The product tag is right-aligned; the header and footer are centred.
        EXPECT_EQ(i->style.hAlign, QString(c.elemento) == "etiqueta" ? report::HAlign::Right : report::HAlign::Center);
    }
    // Footer memos ruled on top, except the one inside the charts' header.
    auto r1 = relatorio(VarianteMoldura::Retrato);
    // The portrait footer carries a rule along its top edge; the charts' landscape footer, placed
    // in the header under the clinic name, has none.
    EXPECT_TRUE(r1->prepare().pages[0].findName("rodape")->style.frame.has(report::Frame::Top));
    auto r2 = relatorio(VarianteMoldura::PaisagemGrafico);
    EXPECT_FALSE(r2->prepare().pages[0].findName("rodape")->style.frame.has(report::Frame::Top));
}

// Settings changed and committed elsewhere show at the next preparation of
// the same report.
TEST_F(MolduraTest, SettingsAreReadAtEveryPreparation)
{
    // The same report object is prepared twice; only the settings row changes between the two
    // runs.
    auto r = relatorio(VarianteMoldura::Retrato);
    EXPECT_EQ(r->prepare().pages[0].findName("cabecalho")->text, "CLÍNICA TESTE");
    grava({{"CON_CAB__", "OUTRA CLÍNICA\nDRA. ANA"}, {"CON_ROD__", "AV. BRASIL, 2"}});
    const report::Page& p = r->prepare().pages[0];
    EXPECT_EQ(p.findName("cabecalho")->text, "OUTRA CLÍNICA\nDRA. ANA");
    EXPECT_EQ(p.findName("rodape")->text, "AV. BRASIL, 2");
}

// The page counter of variants 3 and 4 over several pages; the header of
// the consultation's history (report title) only on the first page.
TEST_F(MolduraTest, PageCounterAndTitleBand)
{
    // 100 rows of 6 mm make 600 mm of body, more than two A4 pages can hold under the frame, so at
    // least three pages come out.
    auto r = relatorio(VarianteMoldura::RetratoExames, {}, 100);
    const report::Document& doc = r->prepare();
    ASSERT_GE(doc.pageCount(), 3);
    for (int i = 0; i < doc.pageCount(); ++i) {
        // Every page shows its own number and the final total, e.g. "Página 2 de 3" on the second
        // of three.
        EXPECT_EQ(doc.pages[i].findName("paginas")->text, QString("Página %1 de %2").arg(i + 1).arg(doc.pageCount()));
        EXPECT_NE(doc.pages[i].findName("cabecalho"), nullptr);
        EXPECT_NE(doc.pages[i].findName("rodape"), nullptr);
    }

    // 60 rows of 6 mm (360 mm) overflow a 210 mm landscape page at least once.
    auto h = relatorio(VarianteMoldura::PaisagemHistorico, {.titulo = "HISTÓRICO DE CONSULTAS", .cabecalhoNoTitulo = true}, 60);
    const report::Document& dh = h->prepare();
    ASSERT_GE(dh.pageCount(), 2);
    EXPECT_NE(dh.pages[0].findName("cabecalho"), nullptr);
    // With cabecalhoNoTitulo the clinic header belongs to the title band, printed once, while the
    // footer repeats on each page.
    EXPECT_EQ(dh.pages[1].findName("cabecalho"), nullptr);
    EXPECT_NE(dh.pages[1].findName("rodape"), nullptr);
    // The body of later pages starts at the top margin.
    EXPECT_NEAR(dh.pages[1].findText("CORPO")->rect.y(), 5, kTol);
}

// A header of several lines is centred as a block in its box; a longer one
// is cut at the box. In the history frame the memo grows instead, so its
// title line stays, and the rule under it moves down.
TEST_F(MolduraTest, HeaderLinesCentredOrCut)
{
    // Three lines fit the 23 mm portrait header box; the space left above the first line must
    // match the space below the last within 1 mm.
    grava({{"CON_CAB__", "LINHA UM\nLINHA DOIS\nLINHA TRÊS"}});
    {
        auto rel_ = relatorio(VarianteMoldura::Retrato);
        const report::Item* i = rel_->prepare().pages[0].findName("cabecalho");
        ASSERT_NE(i, nullptr);
        ASSERT_EQ(i->lines.size(), 3u);
        EXPECT_FALSE(i->cut);
        const double acima = i->lines.front().rect.top();
        const double abaixo = i->rect.height() - i->lines.back().rect.bottom();
        EXPECT_GT(acima, 1);
        EXPECT_NEAR(acima, abaixo, 1.0);
    }
    // Seven lines do not fit the portrait box: the item is flagged cut, keeps its first lines,
    // loses L7, and the box stays 23 mm high.
    grava({{"CON_CAB__", "L1\nL2\nL3\nL4\nL5\nL6\nL7"}});
    {
        auto rel_ = relatorio(VarianteMoldura::Retrato);
        const report::Item* i = rel_->prepare().pages[0].findName("cabecalho");
        ASSERT_NE(i, nullptr);
        EXPECT_TRUE(i->cut);
        EXPECT_TRUE(i->text.startsWith("L1\nL2\nL3"));
        EXPECT_FALSE(i->text.contains("L7"));
        EXPECT_NEAR(i->rect.height(), 23, kTol);
    }
    {
        // The history frame reads the same seven-line header, yet nothing is cut; the title
        // follows L7 and the body starts below the grown memo.
        auto rel_ = relatorio(VarianteMoldura::PaisagemHistorico, {.titulo = "RELATÓRIO DE RESULTADOS OBTIDOS"});
        const report::Page& p = rel_->prepare().pages[0];
        const report::Item* i = p.findName("cabecalho");
        ASSERT_NE(i, nullptr);
        EXPECT_FALSE(i->cut);
        EXPECT_TRUE(i->text.endsWith("L7\n\nRELATÓRIO DE RESULTADOS OBTIDOS"));
        const report::Item* corpo = p.findText("CORPO 1");
        ASSERT_NE(corpo, nullptr);
        EXPECT_GT(corpo->rect.y(), i->rect.bottom());
    }
}

// The logo: scaled into its box with its proportions kept and centred; the
// white placeholder of "no logo" prints as a blank box; unreadable bytes or
// no picture leave the place empty.
TEST_F(MolduraTest, LogoBox)
{
    {
        // Baseline logo from SetUp, so its 200 x 100 pixel size drives the image rectangle.
        auto rel_ = relatorio(VarianteMoldura::Retrato);
        const report::Item* logo = rel_->prepare().pages[0].findName("logo");
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->type, report::Item::Type::Picture);
        EXPECT_RECT(logo->rect, 11, 10, 28, 23);
        // 200 x 100 pixels into 28 x 23 mm: 28 x 14, centred vertically.
        EXPECT_RECT(logo->imageRect, 11, 14.5, 28, 14);
    }
    {
        // A single white pixel still yields a picture item holding that pixel, not an empty place.
        grava({{"CON_LOG__", rtest::bitmapBranco1x1()}});
        auto rel_ = relatorio(VarianteMoldura::Retrato);
        const report::Item* logo = rel_->prepare().pages[0].findName("logo");
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->image.size(), QSize(1, 1));
        EXPECT_EQ(logo->image.pixelColor(0, 0), QColor(Qt::white));
    }
    // Bytes that do not decode as a picture, and a null value, both leave no logo item while the
    // header still prints.
    for (const QVariant& bytes : {QVariant(QByteArray("\xd7\xcd\xc6\x9a not a picture")), QVariant()}) {
        grava({{"CON_LOG__", bytes}});
        auto rel_ = relatorio(VarianteMoldura::Retrato);
        const report::Page& p = rel_->prepare().pages[0];
        EXPECT_EQ(p.findName("logo"), nullptr);
        EXPECT_NE(p.findName("cabecalho"), nullptr);
    }
}

// The plan report prints no footer text with an empty CON_ROD__; the other
// portrait reports print an empty footer band.
TEST_F(MolduraTest, FooterOnlyWithText)
{
    // A null column and an empty string both count as no footer text: the plan layout drops the
    // footer but keeps the tag, and the default layout keeps an empty footer memo.
    for (const QVariant& rodape : {QVariant(), QVariant(QString())}) {
        grava({{"CON_ROD__", rodape}});
        auto rel_ = relatorio(VarianteMoldura::Retrato, {.rodapeSomenteComTexto = true});
        const report::Page& plano = rel_->prepare().pages[0];
        EXPECT_EQ(plano.findName("rodape"), nullptr);
        EXPECT_NE(plano.findName("etiqueta"), nullptr);
        auto rel2_ = relatorio(VarianteMoldura::Retrato);
        const report::Page& outro = rel2_->prepare().pages[0];
        ASSERT_NE(outro.findName("rodape"), nullptr);
        EXPECT_EQ(outro.findName("rodape")->text, "");
    }
    grava({{"CON_ROD__", "RODAPÉ"}});
    auto rel_ = relatorio(VarianteMoldura::Retrato, {.rodapeSomenteComTexto = true});
    const report::Item* i = rel_->prepare().pages[0].findName("rodape");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->text, "RODAPÉ");
}

// Only 1 to 8 and 11 to 18 get a colour, and 11 to 18 repeat 1 to 8; 21 ends in 1 yet gets an
// invalid QColor, as do 0, 9, 10, 19 and negatives.
TEST(CoresDosGrupos, OneColourPerLastDigit)
{
    const QColor esperado[] = {QColor(0, 0, 0), QColor(128, 0, 0), QColor(244, 162, 36), QColor(0, 128, 0),
                               QColor(128, 128, 0), QColor(255, 0, 0), QColor(128, 128, 128), QColor(0, 0, 255)};
    for (int g = 1; g <= 8; ++g) {
        EXPECT_EQ(relatorio::CorDoGrupo(g), esperado[g - 1]) << g;
        EXPECT_EQ(relatorio::CorDoGrupo(g + 10), esperado[g - 1]) << g + 10;
    }
    for (int g : {0, 9, 10, 19, 21, -3})
        EXPECT_FALSE(relatorio::CorDoGrupo(g).isValid()) << g;
}

// Plan rows coloured by their group when CON_COR_R is above 0; the design
// colour with 0. The menus' titles: group colour as background, white text.
TEST_F(MolduraTest, ColourOfPlanRowsAndMenuTitles)
{
    // Plan rows covering two coloured groups (13 and 5), a number with no colour (99) and a null.
    auto plano = std::make_shared<report::MemoryTable>(QStringList{"PLA_ITE__", "PLA_QTD__"});
    plano->append({13, 2});
    plano->append({5, 1});
    plano->append({99, 1});
    plano->append({QVariant(), 1});
    // One report reused for every case; only CON_COR_R changes between preparations.
    report::Report r("Plano Alimentar");
    r.addSource("qryPlano", plano);
    relatorio::AplicaMoldura(r, VarianteMoldura::Retrato, {.rodapeSomenteComTexto = true});
    report::DataBand& d = r.page().body().addData("qryPlano", 6);
    // The design colour (1,2,3) is what the row keeps when no group colour applies.
    relatorio::CorDoTextoPorGrupo(d.band.addText(0, 0, 40, 6, "PORÇÃO(ÔES) [PLA_ITE__]").setColor(QColor(1, 2, 3)), "PLA_ITE__");
    // The group number comes from a callback on the row's context, here the PLA_ITE__ value as an
    // int.
    relatorio::FundoPorGrupo(d.band.addText(50, 0, 60, 6, "GRUPO [PLA_ITE__]"), [](const report::Context& c) {
        return c.value("PLA_ITE__").toInt();
    });
    relatorio::TextoBrancoEmCores(d.band.addText(120, 0, 40, 6, "ALIMENTOS [PLA_ITE__]"));

    struct Caso {
        QVariant cor;
        QString texto;
        QColor letra, fundo, titulo;
    };
    const QColor design(1, 2, 3);
    // With colouring on, 13 maps through CorDoGrupo to (244,162,36) and 5 to (128,128,0); 99 and a
    // null keep the design colour and no fill. Any value above 0, such as 2, turns colouring on; 0
    // and null leave it off and the titles black.
    const Caso casos[] = {
        {1, "13", QColor(244, 162, 36), QColor(244, 162, 36), Qt::white},
        {1, "5", QColor(128, 128, 0), QColor(128, 128, 0), Qt::white},
        {1, "99", design, QColor(), Qt::white},
        {1, "", design, QColor(), Qt::white},
        {2, "13", QColor(244, 162, 36), QColor(244, 162, 36), Qt::white},
        {0, "13", design, QColor(), Qt::black},
        {0, "5", design, QColor(), Qt::black},
        {QVariant(), "13", design, QColor(), Qt::black},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString("CON_COR_R %1, grupo %2").arg(c.cor.toString(), c.texto).toStdString());
        grava({{"CON_COR_R", c.cor}});
        const report::Page& p = r.prepare().pages[0];
        const report::Item* letra = rt::textItem(p, "PORÇÃO(ÔES) " + c.texto);
        const report::Item* grupo = rt::textItem(p, "GRUPO " + c.texto);
        const report::Item* titulo = rt::textItem(p, "ALIMENTOS " + c.texto);
        ASSERT_TRUE(letra && grupo && titulo);
        EXPECT_EQ(letra->style.color, c.letra);
        EXPECT_EQ(grupo->style.fill, c.fundo);
        // White text is only required over a filled background.
        if (c.fundo.isValid()) {
            EXPECT_EQ(grupo->style.color, QColor(Qt::white));
        }
        EXPECT_EQ(titulo->style.color, c.titulo);
    }
}

// Seen as a user: one report of each variant, two pages where the variant
// numbers its pages, written to PDF and drawn to PNG with pdftoppm
// (SELKO_REPORTS_OUTPUT/molduras: V1.pdf, V1-1.png, ...).
TEST_F(MolduraTest, EachVariantDrawnToPng)
{
    // Longer header and footer texts, a 240 x 160 green logo and colouring on, so the pictures
    // show each element with realistic content.
    grava({{"CON_CAB__", "CLÍNICA DE NUTRIÇÃO BOA SAÚDE\nDra. Maria Souza - CRN 12345"},
           {"CON_ROD__", "Rua das Flores, 100 - Centro - São Paulo/SP - (11) 1234-5678"},
           {"CON_LOG__", rtest::png(240, 160, QColor(0, 128, 0))},
           {"CON_COR_R", 1}});
    const QString pasta = SELKO_REPORTS_OUTPUT;
    QDir().mkpath(pasta);
    struct Caso {
        VarianteMoldura variante;
        relatorio::OpcoesMoldura opcoes;
        int linhas;
    };
    // Row counts are chosen so that the variants which number pages run past one page.
    const Caso casos[] = {
        {VarianteMoldura::Retrato, {.etiqueta = "QUILBERY"}, 40},
        {VarianteMoldura::PaisagemGrafico, {}, 10},
        {VarianteMoldura::PaisagemHistorico, {.titulo = "RELATÓRIO DE RESULTADOS OBTIDOS", .numeraPaginas = true}, 40},
        {VarianteMoldura::RetratoExames, {}, 60},
        {VarianteMoldura::PaisagemTitulo, {}, 10},
        {VarianteMoldura::Cardapio, {}, 10},
        {VarianteMoldura::Prontuario, {}, 50},
        {VarianteMoldura::SemMoldura, {}, 10},
    };
    for (const Caso& c : casos) {
        // Output files are named after the variant's integer value, e.g. V1.pdf and V1-1.png.
        const QString nome = QString("V%1").arg(int(c.variante));
        SCOPED_TRACE(nome.toStdString());
        auto r = std::make_unique<report::Report>(nome);
        relatorio::Moldura m = relatorio::AplicaMoldura(*r, c.variante, c.opcoes);
        // Variants with a header band get a report line at yLivre, the first height below the
        // frame's own elements, and the band grows to hold it.
        if (m.cabecalho) {
            m.cabecalho->addText(0, m.yLivre, m.largura, 6, "LINHA DO RELATÓRIO: PACIENTE MARIA SILVA").setBold();
            m.cabecalho->setHeight(m.yLivre + 7);
        }
        // The group values cycle through 1 to 8, so each coloured group appears.
        auto grupos = std::make_shared<report::MemoryTable>(QStringList{"G"});
        for (int i = 0; i < c.linhas; ++i)
            grupos->append({i % 8 + 1});
        r->addSource("qryGrupos", grupos);
        report::DataBand& d = r->page().body().addData("qryGrupos", 6);
        relatorio::CorDoTextoPorGrupo(d.band.addText(0, 0, 100, 6, "[Line]  GRUPO [G]").setBold(), "G");
        const QString pdf = pasta + "/" + nome + ".pdf";
        QFile::remove(pdf);
        ASSERT_TRUE(r->prepare().writePdf(pdf));
        // The page count of the prepared document must match what the written PDF reports.
        const int paginas = r->document().pageCount();
        EXPECT_EQ(rt::pdfPageCount(pdf), paginas);
        // Only the text of page 1 is read; the clinic header must appear on it unless the report
        // has no frame.
        const QString texto = rt::pdfText(pdf, 1, 1);
        if (c.variante != VarianteMoldura::SemMoldura) {
            EXPECT_TRUE(texto.contains("CLÍNICA DE NUTRIÇÃO BOA SAÚDE")) << texto.toStdString();
        }
        // The footer text is only looked for when the frame built a footer memo.
        if (m.textoRodape) {
            EXPECT_TRUE(texto.contains("Rua das Flores, 100")) << texto.toStdString();
        }
        if (c.variante == VarianteMoldura::PaisagemHistorico || c.variante == VarianteMoldura::RetratoExames) {
            EXPECT_TRUE(texto.contains(QString("Página 1 de %1").arg(paginas))) << texto.toStdString();
        }
        int rc = -1;
        // pdftoppm renders page 1 at 60 dpi to <nome>-1.png; rc receives its exit code.
        rt::run("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", pdf, pasta + "/" + nome}, &rc);
        EXPECT_EQ(rc, 0);
        // A PNG over 1000 bytes is taken as a drawn page rather than an empty or failed image.
        EXPECT_TRUE(QFileInfo(pasta + "/" + nome + "-1.png").size() > 1000);
    }
}
