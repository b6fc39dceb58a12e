/*
 * Turns an embedded exam's reference rows into display lines and paints them as a table image.
 * LinhasDaFigura yields one line per reference row, except that rows with a pediatric limit expand
 * into one line per year, with limits fetched through the insulina callback.
 * DesenhaReferenciaExame calls it and measures every line first to size the image. It then paints
 * the title, a header bar, the rows with alternate shading, each result phrase coloured by
 * PalavraNormal, and a footnote.
 */
#include "consultation/exames/FiguraReferenciaExame.h"

#include "platform/ui/Formats.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace exames {

namespace {

// In textoIdade, an upper age at or above this value means no upper limit.
constexpr int Sempre = 999;

QString anos(int n)
{
    // Singular only for exactly 1: anos(1) gives "1 ANO", anos(0) gives "0 ANOS".
    return QString::number(n) + (n == 1 ? QStringLiteral(" ANO") : QStringLiteral(" ANOS"));
}

// The upper age is inclusive. Examples: 0 to 999 gives "TODAS AS IDADES"; 0 to 1 gives "MENOS DE 2
// ANOS"; 18 to 999 gives "18 ANOS OU MAIS"; 5 to 5 gives "5 ANOS"; 2 to 10 gives "2 A 10 ANOS".
QString textoIdade(int de, int ate)
{
    if (de <= 0 && ate >= Sempre)
        return QStringLiteral("TODAS AS IDADES");
    if (de <= 0)
        return QStringLiteral("MENOS DE ") + anos(ate + 1);
    if (ate >= Sempre)
        return anos(de) + QStringLiteral(" OU MAIS");
    if (de == ate)
        return anos(de);
    return QString::number(de) + QStringLiteral(" A ") + anos(ate);
}

QString textoSexo(SexoLinha s)
{
    switch (s) {
    case SexoLinha::Masculino: return QStringLiteral("MASCULINO");
    case SexoLinha::Feminino: return QStringLiteral("FEMININO");
    case SexoLinha::Qualquer: break;
    }
    // Qualquer, and any value outside the three enumerators, reads as both sexes.
    return QStringLiteral("AMBOS");
}

// "MENOS DE 75: HIPOGLICEMIA", "DE 75 ATÉ 99: NORMAL", "ACIMA DE 99 ATÉ 125: ELEVADA", ...
QStringList textosNiveis(const std::vector<Nivel>& niveis)
{
    QStringList r;
    // A plain range: inside NORMAL, on either side one and the same word.
    if (niveis.size() == 3 && niveis[0].limite && !niveis[0].inclusivo && niveis[1].limite && niveis[1].inclusivo
        && !niveis[2].limite && niveis[0].palavra == niveis[2].palavra && PalavraNormal(niveis[1].palavra)) {
        return {QStringLiteral("DE %1 ATÉ %2: ").arg(ui::floatToStr(*niveis[0].limite), ui::floatToStr(*niveis[1].limite))
                    + niveis[1].palavra,
                QStringLiteral("FORA DESSA FAIXA: ") + niveis[0].palavra};
    }
    const Nivel* anterior = nullptr;
    // Each level starts where the previous one ended. An inclusive previous limit opens with
    // "ACIMA DE"; an exclusive one opens with "DE", since that value belongs to this level.
    // Tracing 75 exclusive, 99 inclusive, 125 inclusive gives "MENOS DE 75", "DE 75 ATÉ 99", then
    // "ACIMA DE 99 ATÉ 125".
    for (const Nivel& n : niveis) {
        QString de;
        if (anterior && anterior->limite)
            de = (anterior->inclusivo ? QStringLiteral("ACIMA DE ") : QStringLiteral("DE ")) + ui::floatToStr(*anterior->limite);
        QString faixa;
        // An unbounded level reads "A PARTIR DE" after an exclusive limit and "ACIMA DE" after an
        // inclusive one; as the first level, it gets no range text.
        if (!n.limite)
            faixa = anterior && anterior->limite && !anterior->inclusivo ? QStringLiteral("A PARTIR DE ")
                                                                             + ui::floatToStr(*anterior->limite)
                                                                       : de;
        else if (de.isEmpty())
            faixa = (n.inclusivo ? QStringLiteral("ATÉ ") : QStringLiteral("MENOS DE ")) + ui::floatToStr(*n.limite);
        else
            faixa = de + (n.inclusivo ? QStringLiteral(" ATÉ ") : QStringLiteral(" A MENOS DE ")) + ui::floatToStr(*n.limite);
        // With no range text, only the word is shown.
        r << (faixa.isEmpty() ? n.palavra : faixa + QStringLiteral(": ") + n.palavra);
        anterior = &n;
    }
    return r;
}

} // namespace

QList<LinhaFigura> LinhasDaFigura(const ExameEmbutido& exame, const LimiteInsulina& insulina)
{
    QList<LinhaFigura> linhas;
    for (const LinhaReferencia& l : exame.linhas) {
        if (l.limitePediatrico) {
            // One line per year, the limits of both sexes side by side.
            for (int idade = l.idadeMinima; idade <= l.idadeMaxima; ++idade) {
                const auto limite = [&](const char* sexo) {
                    // With no callback, or no limit for that sex and age, the cell shows "-".
                    const std::optional<double> v = insulina ? insulina(QString::fromLatin1(sexo), idade) : std::nullopt;
                    return v ? QStringLiteral("< ") + ui::floatToStr(*v) : QStringLiteral("-");
                };
                linhas.append({anos(idade), QStringLiteral("MASCULINO / FEMININO"),
                               limite("MASCULINO") + QStringLiteral(" / ") + limite("FEMININO"),
                               {QStringLiteral("ABAIXO DO LIMITE: NORMAL"), QStringLiteral("NO LIMITE OU ACIMA: ALTERADO")}});
            }
            continue;
        }
        // A row with no levels still gets one line, saying there is no result at that age.
        linhas.append({textoIdade(l.idadeMinima, l.idadeMaxima), textoSexo(l.sexo), l.referencia,
                       l.niveis.empty() ? QStringList{QStringLiteral("SEM RESULTADO NESTA IDADE")} : textosNiveis(l.niveis)});
    }
    return linhas;
}

QImage DesenhaReferenciaExame(const ExameEmbutido& exame, const LimiteInsulina& insulina)
{
    const QList<LinhaFigura> linhas = LinhasDaFigura(exame, insulina);
    const int largura = 1100, margem = 24;
    // Each column runs from its entry to the next; the last entry is the right edge, at 1076.
    const int colunas[] = {margem, 190, 390, 540, largura - margem}; // idade, sexo, referência, resultado, fim
    QFont titulo(QStringLiteral("Arial"));
    titulo.setPixelSize(26);
    titulo.setBold(true);
    QFont cabecalho(QStringLiteral("Arial"));
    cabecalho.setPixelSize(15);
    cabecalho.setBold(true);
    QFont texto(QStringLiteral("Arial"));
    texto.setPixelSize(15);
    QFont negrito = texto;
    negrito.setBold(true);
    const QFontMetrics medida(texto);
    const int alturaLinha = medida.height() + 6;
    // Room for the result text: 1076 − 540 − 12 = 524 px.
    const int larguraResultado = colunas[4] - colunas[3] - 12;

    // The result words of a line on one line when they fit, else one each.
    const QString separador = QStringLiteral(";   ");
    QList<QStringList> resultados;
    // The height is totalled before the image exists: the margin, 40 for the title, the header
    // bar, each row's lines, then 44 for the footnote and the bottom margin.
    int altura = margem + 40 + 30 + 4;
    for (const LinhaFigura& l : linhas) {
        QStringList r = l.resultados;
        // If all phrases joined fit in 524 px, they become one line; otherwise each phrase takes
        // its own line, and the row grows by that many line heights.
        if (medida.horizontalAdvance(r.join(separador)) <= larguraResultado)
            r = QStringList{r.join(separador)};
        resultados << r;
        // Each row is at least one line high, even with no result text.
        altura += int(std::max<qsizetype>(1, r.size())) * alturaLinha + 4;
    }
    altura += 44 + margem;

    QImage img(largura, altura, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor azul(0, 0, 128), verde(0, 110, 0), vermelho(170, 0, 0), cinza(228, 234, 246);

    int y = margem;
    p.setFont(titulo);
    p.setPen(azul);
    const QString nome = exame.unidade.isEmpty() ? exame.nome : exame.nome + QStringLiteral(" (") + exame.unidade + QLatin1Char(')');
    p.drawText(QRect(margem, y, largura - 2 * margem, 36), Qt::AlignLeft | Qt::AlignVCenter, nome);
    y += 40;

    p.fillRect(QRect(margem, y, largura - 2 * margem, 30), azul);
    p.setFont(cabecalho);
    p.setPen(Qt::white);
    const char* titulos[] = {"IDADE", "SEXO", "REFERÊNCIA", "RESULTADO"};
    for (int c = 0; c < 4; ++c)
        p.drawText(QRect(colunas[c] + 6, y, colunas[c + 1] - colunas[c] - 8, 30), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8(titulos[c]));
    y += 30 + 2;

    auto celula = [&](int coluna, int yy, const QString& t) {
        p.drawText(QRect(colunas[coluna] + 6, yy, colunas[coluna + 1] - colunas[coluna] - 10, alturaLinha),
                   Qt::AlignLeft | Qt::AlignVCenter, t);
    };
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaFigura& l = linhas[i];
        const int h = int(std::max<qsizetype>(1, resultados[i].size())) * alturaLinha + 4;
        // Odd rows get the grey band, alternating with the white background.
        if (i % 2 == 1)
            p.fillRect(QRect(margem, y, largura - 2 * margem, h), cinza);
        p.setPen(Qt::black);
        p.setFont(texto);
        celula(0, y + 2, l.idade);
        celula(1, y + 2, l.sexo);
        p.setFont(negrito);
        celula(2, y + 2, l.referencia);
        p.setFont(texto);
        int yy = y + 2;
        for (const QString& linha : resultados[i]) {
            // Each result word in its colour: green inside the reference, red outside.
            int x = colunas[3] + 6;
            // Splitting on the separator used for joining recovers the phrases, so each can take
            // its own colour.
            const QStringList partes = linha.split(separador);
            for (int k = 0; k < partes.size(); ++k) {
                const QString parte = partes[k] + (k + 1 < partes.size() ? separador : QString());
                // The word after the last ": " picks the colour: green when PalavraNormal accepts
                // it, red otherwise. A phrase without ": " is judged whole.
                p.setPen(PalavraNormal(partes[k].section(QStringLiteral(": "), -1)) ? verde : vermelho);
                p.drawText(QRect(x, yy, colunas[4] - x, alturaLinha), Qt::AlignLeft | Qt::AlignVCenter, parte);
                // x advances by the phrase's measured width, separator included, so the next
                // phrase starts right after it.
                x += medida.horizontalAdvance(parte);
            }
            yy += alturaLinha;
        }
        y += h;
    }

    p.setPen(azul);
    p.drawLine(margem, y + 8, largura - margem, y + 8);
    p.setPen(Qt::darkGray);
    p.setFont(texto);
    p.drawText(QRect(margem, y + 14, largura - 2 * margem, 26), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Idade registrada na consulta, em anos completos. Um valor fora da referência acende o "
                              "indicador azul ao lado do exame."));
    p.end();
    return img;
}

} // namespace exames
