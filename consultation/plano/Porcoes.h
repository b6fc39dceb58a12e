#pragma once
// Adding and removing portions of a plan, and the controls the portion
// windows share: the same rules over the consultation's plan rows
// (CONSULTAS_PLANO, PLA_*) and a template's rows (PLANOS_ITENS, ITE_*), the
// eight group panels with their add and remove buttons, and the increment.
// Statements run in the caller's query and transaction; nothing is
// committed here.

#include <QDoubleSpinBox>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace db {
class Query;
}

namespace plano {

// A table of portions: its key, the plan it belongs to, the meal label, the
// group code and the portions.
struct TabelaPorcoes {
    const char* tabela;
    const char* chave;
    const char* dono;
    const char* refeicao;
    const char* item;
    const char* quantidade;
};
extern const TabelaPorcoes PorcoesConsulta; // CONSULTAS_PLANO: PLA_COD__, PLA_CON__, PLA_REF__, PLA_ITE__, PLA_QTD__
extern const TabelaPorcoes PorcoesModelo;   // PLANOS_ITENS: ITE_COD__, ITE_PLA__, ITE_REF__, ITE_ITE__, ITE_QTD__

// The refusal of a removal from a meal that has no row of the group.
extern const QString MensagemGrupoInexistente;

// Adds `incremento` portions of `grupo` at `refeicao` to plan `dono`: the
// one row of that meal and group grows, or a new row is made.
void AdicionaPorcao(db::Query& q, const TabelaPorcoes& t, int dono, const QString& refeicao, int grupo,
                    double incremento);
// Removes `incremento` portions; a row that would keep zero or fewer goes.
// `gemeo` (0: none) is the same group's code in the other module, looked for
// when the meal has no row of `grupo`: a plan copied from a consultation of
// the other module keeps that module's codes, and its rows must still be
// removable.
enum class Remocao { Diminuida, Excluida, Inexistente };
Remocao RemovePorcao(db::Query& q, const TabelaPorcoes& t, int dono, const QString& refeicao, int grupo,
                     double incremento, int gemeo = 0);

// Reopens a plan view for `dono` without flicker: `grade`'s painting is held,
// the current row's `chave` is found again after the reopening, and
// `aposAbrir` (the view's after-open step: chart, groups open) runs.
void ReabrePlano(db::Query& plano, const QString& parametro, int dono, const QString& chave, QWidget* grade,
                 const std::function<void()>& aposAbrir);

// Selects the meal of a clicked plan row in a meal list; a label no longer
// in the list (a meal renamed since) is added to it for the window's life.
void MostraRefeicao(QComboBox* lista, const QString& refeicao);

// The increment of portions: one decimal, steps of 0.5, starting at 1.0,
// never below 0.5, no upper limit, not typed into.
class IncrementoPorcoes : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit IncrementoPorcoes(QWidget* parent = nullptr);
};

// The eight group panels in two columns (left 01, 03, 05, 07, right 02, 04,
// 06, 08): a two-line caption in the group's colour, an add button at the
// left and a remove button at the right, both with the group number as Tag.
// Objects: pnlGrupo01.., lblGrupo01.., btnAdiciona01.., btnRemove01...
class PainelGrupos : public QWidget {
    Q_OBJECT
public:
    explicit PainelGrupos(QWidget* parent = nullptr);

    // Captions of a module from an open settings query.
    void MostraLegendas(bool pediatrico, const db::Query& config);
    // Captions "-" (no template shown yet).
    void LimpaLegendas();
    // The caption of group `numero` as built (its two lines joined by CR);
    // the label shows the two lines.
    QString TextoLegenda(int numero) const;
    QLabel* Legenda(int numero) const;
    QPushButton* BotaoAdiciona(int numero) const;
    QPushButton* BotaoRemove(int numero) const;

signals:
    // A button of group Tag (1..8) was pressed.
    void Adiciona(int tag);
    void Remove(int tag);

private:
    void DefineLegenda(int numero, const QString& texto);
    std::array<QString, 8> m_textos{};
    std::array<QLabel*, 8> m_legendas{};
    std::array<QPushButton*, 8> m_adiciona{};
    std::array<QPushButton*, 8> m_remove{};
};

} // namespace plano
