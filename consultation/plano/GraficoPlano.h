#pragma once
// The macronutrient chart of the plan tab, the template editor and the
// inquiry: three bars "Carboidratos" (yellow), "Gorduras" (green) and
// "Proteinas" (red) on a fixed 0 to 100 % axis, each labelled with its share
// ("74,44 %"), no legend, and ten thin dark green reference lines
// (JvShape1..JvShape10) across the bars at the recommended shares, shown by
// age band.

#include <QChartView>

#include <array>
#include <optional>

class QBarCategoryAxis;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QStackedBarSeries;
class QValueAxis;

namespace plano {

// Which reference lines a chart shows: none (age not above 0), those of a
// child under 4 years, those from 4 years on.
enum class FaixaReferencia { Nenhuma, AteTresAnos, QuatroAnosOuMais };
// The band of an age in whole years: not above 0 none, below 4 the small
// child's, otherwise from 4 on.
FaixaReferencia FaixaPorIdade(double idade);

struct LinhaReferencia {
    int numero;   // n of JvShape n
    int barra;    // 0 Carboidratos, 1 Gorduras, 2 Proteinas
    double nivel; // percent
    // Shown in which band: both carbohydrate lines in every band but Nenhuma.
    bool ateTresAnos;
    bool quatroAnosOuMais;
};
// The ten lines: carbohydrates 65 % and 45 % always; below 4 years fat 40 %
// and 30 %, protein 20 % and 5 %; from 4 years fat 35 % and 25 %, protein
// 30 % and 10 %.
const std::array<LinhaReferencia, 10>& LinhasReferencia();
// Visibility of JvShape1..JvShape10 (index n - 1) in a band.
std::array<bool, 10> LinhasVisiveis(FaixaReferencia faixa);

class GraficoPlano : public QChartView {
    Q_OBJECT
public:
    explicit GraficoPlano(QWidget* parent = nullptr);

    // The three shares (percent) as bars; nothing: an empty chart.
    void MostraPartes(const std::optional<std::array<double, 3>>& partes);
    void Limpa() { MostraPartes(std::nullopt); }
    bool TemBarras() const { return m_partes.has_value(); }
    // Share and label of bar i (0..2): "74,44 %"; 0 and "" with no bars.
    double ValorBarra(int i) const;
    QString TextoBarra(int i) const;

    // The reference lines of a band (the header's age, the template's type).
    void MostraLinhas(FaixaReferencia faixa);
    void MostraLinhasPorIdade(double idade) { MostraLinhas(FaixaPorIdade(idade)); }
    // JvShape n (1..10); its visibility is the line's.
    QLineSeries* Linha(int numero) const;
    bool LinhaVisivel(int numero) const;

    QStackedBarSeries* BarSeries1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PosicionaRotulos();
    QBarCategoryAxis* m_eixoBarras = nullptr;
    QValueAxis* m_eixoPercentual = nullptr;
    std::optional<std::array<double, 3>> m_partes;
    std::array<QGraphicsSimpleTextItem*, 3> m_rotulos{};
    std::array<QLineSeries*, 10> m_linhas{};
};

} // namespace plano
