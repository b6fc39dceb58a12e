/*
 * Builds the common frame that reports share and the helpers that color report texts.
 * AplicaMoldura sets A4 paper and margins for a variant and registers the settings source once per
 * report. It then adds the header band with the logo picture and the header memo, and for most
 * variants a footer with the footer memo, tag or page numbers. It returns a Moldura whose pointers
 * the caller can adjust; yLivre is the first free height in the header band. The color helpers
 * chain before-print steps that act only when the CON_COR_R setting is above zero.
 */
#include "app/comum/untRelatorioBase.h"

#include "app/sessao/Sessao.h"
#include "platform/report/QuerySource.h"

using report::Band;
using report::Font;
using report::HAlign;
using report::VAlign;

namespace relatorio {

namespace {

// The font family of every text the frame adds.
const QString kArial = QStringLiteral("Arial");

// Orientation and margins, in QMarginsF order (left, top, right, bottom), used when the options
// give none.
struct Papel {
    QPageLayout::Orientation orientacao;
    QMarginsF margens; // left, top, right, bottom
};

// Retrato and Prontuario share the same paper. SemMoldura, and any value no case lists, falls
// through to portrait with 10 on every side.
Papel papelDa(VarianteMoldura v)
{
    switch (v) {
    case VarianteMoldura::Retrato:
    case VarianteMoldura::Prontuario:
        return {QPageLayout::Portrait, QMarginsF(10, 10, 10, 15)};
    case VarianteMoldura::PaisagemGrafico:
        return {QPageLayout::Landscape, QMarginsF(15, 10, 15, 10)};
    case VarianteMoldura::PaisagemHistorico:
        return {QPageLayout::Landscape, QMarginsF(15, 5, 15, 5)};
    case VarianteMoldura::RetratoExames:
        return {QPageLayout::Portrait, QMarginsF(5, 5, 5, 13)};
    case VarianteMoldura::PaisagemTitulo:
        return {QPageLayout::Landscape, QMarginsF(10, 5, 10, 5)};
    case VarianteMoldura::Cardapio:
        return {QPageLayout::Portrait, QMarginsF(10, 3, 10, 12.5)};
    case VarianteMoldura::SemMoldura:
        break;
    }
    return {QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)};
}

// A field expression on the settings source, for example [<Configuracao>.CON_ROD__], which the
// report fills at print time.
QString campo(const QString& nome)
{
    return QLatin1Char('[') + Configuracao + QLatin1Char('.') + nome + QLatin1Char(']');
}

// The tag and the footer memo at the bottom of a footer band: the memo
// across the width, the tag under its right end.
void rodapePadrao(Moldura& m, double alturaTexto, const Font& fonte, const OpcoesMoldura& o)
{
    // With alturaTexto 9 and a tag, the memo covers 0..9, the tag sits at x = w-25, y = 9, and the
    // band is 14 high; without a tag it is 9 high.
    const double w = m.largura;
    Band& b = m.pagina->pageFooter();
    m.rodape = &b;
    m.textoRodape = &AdicionaTextoRodape(b, QRectF(0, 0, w, alturaTexto), fonte);
    double altura = alturaTexto;
    if (!o.etiqueta.isEmpty()) {
        m.etiqueta = &AdicionaEtiqueta(b, QRectF(w - 25, alturaTexto, 25, 5), o.etiqueta, Font(kArial, 8, true, true));
        altura += 5;
    }
    b.setHeight(altura);
}

using Antes = std::function<void(report::TextPrint&, const report::Context&)>;

// Adds a before-print step after the one the text already has.
report::Text& encadeia(report::Text& texto, Antes passo)
{
    // The existing step is copied before it is replaced. The new one calls it first, so helpers
    // applied one after another run in that order and the last one applied wins on the same style
    // field.
    Antes anterior = texto.beforePrint;
    return texto.onBeforePrint([anterior = std::move(anterior), passo = std::move(passo)](report::TextPrint& t, const report::Context& c) {
        if (anterior)
            anterior(t, c);
        passo(t, c);
    });
}

} // namespace

// Registers the settings source at most once per report; a later call with another transaction is
// ignored.
void AdicionaConfiguracao(report::Report& r, db::Transaction* transacao)
{
    if (r.source(Configuracao))
        return;
    // A null transaction falls back to the session's TraBanco when there is a session.
    if (!transacao && sessao)
        transacao = &sessao->TraBanco;
    if (!transacao)
        return; // no connection to read the settings from: the frame prints empty
    r.addSource(Configuracao, std::make_shared<report::QuerySource>(*transacao, SqlConfiguracao));
}

// A picture bound to the CON_LOG__ setting, scaled to fit inside the box and centered.
report::Picture& AdicionaLogo(Band& banda, const QRectF& caixa)
{
    return banda.addPicture(caixa.x(), caixa.y(), caixa.width(), caixa.height())
        .setField(Configuracao, QStringLiteral("CON_LOG__"))
        .setFit(report::PictureFit::Contain)
        .setAlign(HAlign::Center, VAlign::Center)
        .setName(QStringLiteral("logo"));
}

// The CON_CAB__ setting, then any extra lines below it, centered in the box.
report::Text& AdicionaTextoCabecalho(Band& banda, const QRectF& caixa, const Font& fonte, const QString& linhasExtras)
{
    QString texto = campo(QStringLiteral("CON_CAB__"));
    // Each '[' in the extra lines is doubled so the report does not read the caller's text as a
    // field expression like the one campo builds.
    if (!linhasExtras.isEmpty())
        texto += QLatin1Char('\n') + QString(linhasExtras).replace(QLatin1Char('['), QLatin1String("[["));
    return banda.addText(caixa.x(), caixa.y(), caixa.width(), caixa.height(), texto)
        .setFont(fonte)
        .setAlign(HAlign::Center, VAlign::Center)
        .setName(QStringLiteral("cabecalho"));
}

report::Text& AdicionaTextoRodape(Band& banda, const QRectF& caixa, const Font& fonte, bool regua)
{
    report::Text& t = banda.addText(caixa.x(), caixa.y(), caixa.width(), caixa.height(), campo(QStringLiteral("CON_ROD__")))
                          .setFont(fonte)
                          .setAlign(HAlign::Center, VAlign::Center)
                          .setName(QStringLiteral("rodape"));
    // With regua the memo gets a top border in place of a separate line.
    if (regua)
        t.setFrame(report::Frame::Top);
    return t;
}

// Like the header's extra lines, '[' is doubled so the tag prints as given; it is right-aligned at
// the top of its box.
report::Text& AdicionaEtiqueta(Band& banda, const QRectF& caixa, const QString& texto, const Font& fonte)
{
    return banda.addText(caixa.x(), caixa.y(), caixa.width(), caixa.height(),
                         QString(texto).replace(QLatin1Char('['), QLatin1String("[[")))
        .setFont(fonte)
        .setAlign(HAlign::Right, VAlign::Top)
        .setName(QStringLiteral("etiqueta"));
}

// Sets paper and margins on page paginaDesenho of r, then adds the pieces of variant v. Pointers
// for pieces a variant lacks are left as Moldura's defaults.
Moldura AplicaMoldura(report::Report& r, VarianteMoldura v, const OpcoesMoldura& o, int paginaDesenho)
{
    Moldura m;
    m.variante = v;
    m.pagina = &r.page(paginaDesenho);
    const Papel papel = papelDa(v);
    // Margins and orientation from the options override the variant's paper, each on its own.
    const QMarginsF mg = o.margens.value_or(papel.margens);
    m.pagina->setPaper(QPageSize::A4, o.orientacao.value_or(papel.orientacao))
        .setMargins(mg.left(), mg.top(), mg.right(), mg.bottom());
    m.largura = m.pagina->printableWidth();
    const double w = m.largura;
    // SemMoldura stops after the paper: no settings source, header or footer is added.
    if (v == VarianteMoldura::SemMoldura)
        return m;
    AdicionaConfiguracao(r, o.transacao);

    switch (v) {
    case VarianteMoldura::Retrato: {
        Band& h = m.pagina->pageHeader();
        m.cabecalho = &h;
        m.logo = &AdicionaLogo(h, QRectF(1, 0, 28, 23));
        m.textoCabecalho = &AdicionaTextoCabecalho(h, QRectF(30, 0, w - 30, 23), Font(kArial, 16, true, true, true));
        m.regua = &h.addHLine(0, 24, w);
        m.yLivre = 25;
        h.setHeight(m.yLivre);
        rodapePadrao(m, 9, Font(kArial, 10, true), o);
        // The footer memo is printed only when the CON_ROD__ setting is not empty at print time.
        if (o.rodapeSomenteComTexto) {
            m.textoRodape->setPrintIf([](const report::Context& c) {
                return !ValorConfiguracao(c, QStringLiteral("CON_ROD__")).isEmpty();
            });
        }
        break;
    }
    case VarianteMoldura::PaisagemGrafico: {
        Band& h = m.pagina->pageHeader();
        m.cabecalho = &h;
        m.logo = &AdicionaLogo(h, QRectF(0, 0, 28, 23));
        m.textoCabecalho = &AdicionaTextoCabecalho(h, QRectF(30, 0, w - 30, 15), Font(kArial, 16, true, true, true));
        // In this variant the footer memo sits in the header band under the header text, without a
        // top rule. The page footer exists only to hold a tag.
        m.textoRodape = &AdicionaTextoRodape(h, QRectF(30, 15, w - 30, 8), Font(kArial, 10, true, true, true), false);
        m.yLivre = 24;
        h.setHeight(m.yLivre);
        if (!o.etiqueta.isEmpty()) {
            Band& f = m.pagina->pageFooter();
            m.rodape = &f;
            m.etiqueta = &AdicionaEtiqueta(f, QRectF(w - 50, 0, 50, 7), o.etiqueta, Font(kArial, 12, true, true));
            f.setHeight(7);
        }
        break;
    }
    case VarianteMoldura::PaisagemHistorico: {
        // cabecalhoNoTitulo puts the whole header in the report title band instead of the page
        // header.
        Band& h = o.cabecalhoNoTitulo ? m.pagina->reportTitle() : m.pagina->pageHeader();
        m.cabecalho = &h;
        m.logo = &AdicionaLogo(h, QRectF(0, 0, 22, 17));
        // One memo: the header text, an empty line and the title; it grows
        // with a header of several lines so the title is never lost.
        m.textoCabecalho = &AdicionaTextoCabecalho(h, QRectF(30, 0, w - 60, 17), Font(kArial, 14, true),
                                                   QLatin1Char('\n') + o.titulo);
        m.textoCabecalho->setStretch(report::Stretch::Grow);
        if (o.numeraPaginas) {
            // The header memo spans x = 30 to w-30, which keeps the 30-wide page counter at the
            // right edge clear.
            m.paginas = &h.addText(w - 30, 0, 30, 5, QStringLiteral("Página [Page] de [TotalPages]"))
                             .setFont(Font(kArial, 8))
                             .setHAlign(HAlign::Right)
                             .setShift(false)
                             .setName(QStringLiteral("paginas"));
        }
        // The rule is at 18, one unit below the 17-high memo and logo; yLivre 19 starts the free
        // area just under it.
        m.regua = &h.addHLine(0, 18, w);
        m.yLivre = 19;
        h.setHeight(m.yLivre);
        rodapePadrao(m, 8, Font(kArial, 11, true), o);
        break;
    }
    case VarianteMoldura::RetratoExames: {
        Band& h = m.pagina->pageHeader();
        m.cabecalho = &h;
        m.logo = &AdicionaLogo(h, QRectF(0, 0, 19, 9));
        // An empty title falls back to "RESULTADOS DOS EXAMES".
        const QString titulo = o.titulo.isEmpty() ? QStringLiteral("RESULTADOS DOS EXAMES") : o.titulo;
        m.textoCabecalho = &AdicionaTextoCabecalho(h, QRectF(30, 0, w - 60, 10), Font(kArial, 12, true), titulo);
        m.textoCabecalho->setStretch(report::Stretch::Grow);
        m.paginas = &h.addText(w - 30, 0, 30, 5, QStringLiteral("Página [Page] de [TotalPages]"))
                         .setFont(Font(kArial, 8))
                         .setHAlign(HAlign::Right)
                         .setShift(false)
                         .setName(QStringLiteral("paginas"));
        m.regua = &h.addHLine(0, 11, w);
        m.yLivre = 12;
        h.setHeight(m.yLivre);
        rodapePadrao(m, 8, Font(kArial, 10, true), o);
        break;
    }
    case VarianteMoldura::PaisagemTitulo: {
        Band& h = m.pagina->reportTitle();
        m.cabecalho = &h;
        m.logo = &AdicionaLogo(h, QRectF(0, 0, 21, 15));
        // Header text spans 23 to w-23, centered between the 21-wide logo and an equal right
        // margin; this variant adds no rule.
        m.textoCabecalho = &AdicionaTextoCabecalho(h, QRectF(23, 0, w - 46, 15), Font(kArial, 16, true));
        m.yLivre = 16;
        h.setHeight(m.yLivre);
        rodapePadrao(m, 8, Font(kArial, 10, true), o);
        break;
    }
    case VarianteMoldura::Cardapio: {
        Band& h = m.pagina->reportTitle();
        m.cabecalho = &h;
        m.logo = &AdicionaLogo(h, QRectF(0, 0, 25, 18));
        // Cardapio has a header and a rule but no footer band.
        m.textoCabecalho = &AdicionaTextoCabecalho(h, QRectF(27, 0, w - 27, 18), Font(kArial, 12, true));
        m.regua = &h.addHLine(0, 19, w);
        m.yLivre = 20;
        h.setHeight(m.yLivre);
        break;
    }
    case VarianteMoldura::Prontuario: {
        Band& h = m.pagina->pageHeader();
        m.cabecalho = &h;
        m.logo = &AdicionaLogo(h, QRectF(0, 0, 28, 23));
        // Width w-70 from x = 30 leaves 40 free at the right of the header.
        m.textoCabecalho = &AdicionaTextoCabecalho(h, QRectF(30, 0, w - 70, 23), Font(kArial, 14, true));
        m.yLivre = 24;
        h.setHeight(m.yLivre);
        Band& f = m.pagina->pageFooter();
        m.rodape = &f;
        // Prontuario's footer holds only the page number.
        m.paginas = &f.addText(w - 30, 0, 30, 5, QStringLiteral("[Page]"))
                         .setFont(Font(kArial, 10))
                         .setHAlign(HAlign::Right)
                         .setName(QStringLiteral("paginas"));
        f.setHeight(5);
        break;
    }
    case VarianteMoldura::SemMoldura:
        break;
    }
    return m;
}

// Reads a setting by field name through the print context; a missing value gives "".
QString ValorConfiguracao(const report::Context& c, const QString& nome)
{
    return c.value(Configuracao, nome).toString();
}

// Colors are used only when CON_COR_R converts to an integer above zero; empty or non-numeric
// gives 0 and so no colors.
bool RelatorioEmCores(const report::Context& c)
{
    return c.value(Configuracao, QStringLiteral("CON_COR_R")).toInt() > 0;
}

// Accepts groups 1–8 and 11–18, and both ranges map by their last digit, so 4 and 14 both give
// green (0,128,0). Any other group, including 0, 9 and 10, gives an invalid color.
QColor CorDoGrupo(int grupo)
{
    if (!((grupo >= 1 && grupo <= 8) || (grupo >= 11 && grupo <= 18)))
        return QColor();
    switch (grupo % 10) {
    case 1: return QColor(0, 0, 0);
    case 2: return QColor(128, 0, 0);
    case 3: return QColor(244, 162, 36);
    case 4: return QColor(0, 128, 0);
    case 5: return QColor(128, 128, 0);
    case 6: return QColor(255, 0, 0);
    case 7: return QColor(128, 128, 128);
    case 8: return QColor(0, 0, 255);
    }
    return QColor();
}

// Adds a step that sets the text color from the group only in color reports; an invalid group
// color leaves the style as it was.
report::Text& CorDoTextoPorGrupo(report::Text& texto, GrupoFn grupo)
{
    return encadeia(texto, [grupo = std::move(grupo)](report::TextPrint& t, const report::Context& c) {
        if (!RelatorioEmCores(c))
            return;
        const QColor cor = CorDoGrupo(grupo(c));
        if (cor.isValid())
            t.style.color = cor;
    });
}

// The group is the named field read as an integer; a non-numeric value gives 0 and so no color
// change.
report::Text& CorDoTextoPorGrupo(report::Text& texto, const QString& campoGrupo)
{
    return CorDoTextoPorGrupo(texto, [campoGrupo](const report::Context& c) { return c.value(campoGrupo).toInt(); });
}

// In color reports a valid group color fills the background and turns the text white; otherwise
// the style is left as it was.
report::Text& FundoPorGrupo(report::Text& texto, GrupoFn grupo)
{
    return encadeia(texto, [grupo = std::move(grupo)](report::TextPrint& t, const report::Context& c) {
        if (!RelatorioEmCores(c))
            return;
        const QColor cor = CorDoGrupo(grupo(c));
        if (!cor.isValid())
            return;
        t.style.fill = cor;
        t.style.color = Qt::white;
    });
}

// Turns the text white in color reports whatever its group, for texts printed over a colored fill.
report::Text& TextoBrancoEmCores(report::Text& texto)
{
    return encadeia(texto, [](report::TextPrint& t, const report::Context& c) {
        if (RelatorioEmCores(c))
            t.style.color = Qt::white;
    });
}

} // namespace relatorio
