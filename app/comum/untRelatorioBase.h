#pragma once
// The common frame of the reports: the clinic's logo, header text and footer
// text and the colour choice, all read from the settings row CONFIGURACOES
// by a query of the report's own ("qryConfig"), run again at every
// preparation; the product tag; the colours of the food groups.
//
// A report template takes its frame in one call and then adds its own lines
// under the frame's header and its own body:
//
//     report::Report r("Financeiro");
//     relatorio::Moldura m = relatorio::AplicaMoldura(r, relatorio::VarianteMoldura::Retrato,
//                                                     {.etiqueta = "QUILBERY"});
//     m.cabecalho->addText(0, m.yLivre, m.largura, 6, "PESQUISA FINANCEIRA ")...;
//     m.cabecalho->setHeight(m.yLivre + 8);
//
// The pieces (logo, header memo, footer memo, tag, colours) are also
// available one by one for the layouts that place them elsewhere.

#include "platform/report/Report.h"

#include <QColor>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <optional>

namespace db {
class Transaction;
}

namespace relatorio {

// The data set name and statement of the settings query of every framed report.
inline const QString Configuracao = QStringLiteral("qryConfig");
inline const QString SqlConfiguracao = QStringLiteral("SELECT * FROM CONFIGURACOES");

enum class VarianteMoldura {
    Retrato = 1,            // A4 portrait, page header and footer bands (financial, plan, inquiry, dishes, documents)
    PaisagemGrafico = 2,    // A4 landscape, header and footer text in the header band (charts)
    PaisagemHistorico = 3,  // A4 landscape, logo and one memo with a title line (histories)
    RetratoExames = 4,      // A4 portrait, narrow margins, "RESULTADOS DOS EXAMES", page counter (exams)
    PaisagemTitulo = 5,     // A4 landscape, frame in the report title band (nutrients)
    Cardapio = 6,           // menus: header and logo on the first page, no footer text
    Prontuario = 7,         // record notes: header and logo, the page number alone in the footer
    SemMoldura = 8,         // no frame (pregnancy follow-up, the output dialog's empty template)
};

struct OpcoesMoldura {
    // The product tag ("SELKO"; "SELKO 1.0" in the consultation's history,
    // "QUILBERY" in the financial report). Empty: no tag.
    QString etiqueta = QStringLiteral("SELKO");
    // Variants 3 and 4: the title line under the header text
    // (variant 3: "HISTÓRICO DE CONSULTAS" or "RELATÓRIO DE RESULTADOS OBTIDOS";
    // variant 4 has "RESULTADOS DOS EXAMES" when left empty).
    QString titulo{};
    // Variant 1: the footer memo prints only when CON_ROD__ is not empty (plan report).
    bool rodapeSomenteComTexto = false;
    // Variant 3: the header goes into the report title band (first page only)
    // instead of the page header band.
    bool cabecalhoNoTitulo = false;
    // Variant 3: "Página N de M" at the top right of the header.
    bool numeraPaginas = false;
    // Paper changes for the layouts that need them (the menus); the frame
    // is laid out over the resulting printable width.
    std::optional<QPageLayout::Orientation> orientacao{};
    std::optional<QMarginsF> margens{}; // left, top, right, bottom in mm
    // The transaction of the settings query: by default the control
    // panel's read-only transaction, which sees committed settings only.
    db::Transaction* transacao = nullptr;
};

// What the frame put into the report, for the template to add to or adjust.
struct Moldura {
    VarianteMoldura variante = VarianteMoldura::SemMoldura;
    report::ReportPage* pagina = nullptr;
    report::Band* cabecalho = nullptr;     // the band holding logo and header text (page header or report title)
    report::Band* rodape = nullptr;        // the page footer band (null without one)
    report::Picture* logo = nullptr;
    report::Text* textoCabecalho = nullptr;
    report::Text* textoRodape = nullptr;   // null in variants 6, 7 and 8
    report::Text* etiqueta = nullptr;      // the product tag, null when none
    report::Text* paginas = nullptr;       // "Página N de M" or the page number, when the variant has it
    report::Line* regua = nullptr;         // the rule under the header, when the variant has one
    double yLivre = 0;                     // first free position (mm) in `cabecalho` under the frame
    double largura = 0;                    // printable width (mm)
};

// Sets the paper and margins of the design page, adds the settings query
// when the report has none, and puts the frame's elements into its bands.
Moldura AplicaMoldura(report::Report& relatorio, VarianteMoldura variante,
                      const OpcoesMoldura& opcoes = {}, int paginaDesenho = 0);

// The settings query "qryConfig" ("SELECT * FROM CONFIGURACOES"), run again
// at every preparation in `transacao` (by default the control panel's
// TraBanco). Does nothing when the report already has a "qryConfig".
void AdicionaConfiguracao(report::Report& relatorio, db::Transaction* transacao = nullptr);

// ---- The pieces -----------------------------------------------------------

// The logo CON_LOG__, centred in its box and scaled with its proportions kept.
report::Picture& AdicionaLogo(report::Band& banda, const QRectF& caixa);
// The header text CON_CAB__ (followed by `linhasExtras` when given, after a
// line break), centred in both directions, cut at its box.
report::Text& AdicionaTextoCabecalho(report::Band& banda, const QRectF& caixa, const report::Font& fonte,
                                     const QString& linhasExtras = {});
// The footer text CON_ROD__, centred, with a rule on its top edge when `regua`.
report::Text& AdicionaTextoRodape(report::Band& banda, const QRectF& caixa, const report::Font& fonte,
                                  bool regua = true);
// The product tag, right-aligned.
report::Text& AdicionaEtiqueta(report::Band& banda, const QRectF& caixa, const QString& texto,
                               const report::Font& fonte);

// ---- Settings values while printing ----------------------------------------------

// A text value of the settings row as the report sees it.
QString ValorConfiguracao(const report::Context& c, const QString& campo);
// Colour printing chosen: CON_COR_R greater than 0.
bool RelatorioEmCores(const report::Context& c);

// ---- Colours of the food groups -------------------------------------------------

// The colour of a food group: 1 to 8 (adult) and 11 to 18 (pediatric) share
// one colour per last digit; an invalid colour for any other code.
QColor CorDoGrupo(int grupo);

using GrupoFn = std::function<int(const report::Context&)>;
// The text takes its group's colour when colour printing is chosen;
// otherwise it keeps its design (the plan rows).
report::Text& CorDoTextoPorGrupo(report::Text& texto, GrupoFn grupo);
report::Text& CorDoTextoPorGrupo(report::Text& texto, const QString& campoGrupo); // a field of the band's row
// The text gets its group's colour as background and white letters when
// colour printing is chosen (the menus' group titles).
report::Text& FundoPorGrupo(report::Text& texto, GrupoFn grupo);
// White letters when colour printing is chosen (the column titles on a
// coloured group block).
report::Text& TextoBrancoEmCores(report::Text& texto);

} // namespace relatorio
