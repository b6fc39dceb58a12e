#pragma once
// The energy requirement of children and adolescents, picked from a table:
// one row per age from 3 to 18 with the reference weight and height and the
// estimated requirement (kcal/day) at the four activity levels. One table
// window, TfrmGetTabela, behind four window classes:
// - TfrmGetMasculino, TfrmGetFeminino: choosable (the plan tab's energy
//   button). A click selects one kcal cell (red); "Confirme sua Escolha"
//   writes its level (the column, 0..3) and number into the consultation's
//   NivelAtividade and ValorGET and closes. The girls' table has no
//   title-bar buttons: confirming is its one way out.
// - TfrmGetMasculino2, TfrmGetFeminino2: display only (the pediatric tab's
//   basal-expenditure button).
// The selected cell at opening: the consultation's stored value in its
// level's column when there is one (so confirming at once keeps it), else
// the age-3 sedentary cell.

#include "consultation/avaliacao/untTabelasReferencia.h"

class QLabel;

namespace consulta {
const TabelaReferencia& TabelaGetMasculino();
const TabelaReferencia& TabelaGetFeminino();
const TabelaReferencia& TabelaGetMasculino2();
const TabelaReferencia& TabelaGetFeminino2();
} // namespace consulta

class TfrmGetTabela : public TfrmTabelaReferencia {
    Q_OBJECT
public:
    static constexpr int PrimeiraColunaKcal = 3; // columns 3..6 are the levels 0..3

    bool Escolhivel() const { return m_escolhivel; }
    QLabel* lblTitulo2 = nullptr; // "Selecione a necessidade energética estimada para o seu paciente"

    // The selected cell: row (age - 3) and level (0..3).
    int LinhaSelecionada() const { return m_linha; }
    int NivelSelecionado() const { return m_nivel; }
    // Selects a cell as a click does (choosable tables; the display-only
    // ones react to no click).
    void SelecionaCelula(int linha, int nivel);
    QLabel* CelulaKcal(int linha, int nivel) const { return Celula(linha, PrimeiraColunaKcal + nivel); }

    void btnSairClick() override; // "Confirme sua Escolha" / "Fechar e voltar ..."

protected:
    TfrmGetTabela(const consulta::TabelaReferencia& tabela, bool escolhivel, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Pinta(int linha, int nivel, bool selecionada, bool posClique);
    bool m_escolhivel;
    int m_linha = 0;
    int m_nivel = 0;
};

class TfrmGetMasculino : public TfrmGetTabela {
public:
    explicit TfrmGetMasculino(QWidget* parent = nullptr);
    ~TfrmGetMasculino() override;
};
extern TfrmGetMasculino* frmGetMasculino;

class TfrmGetFeminino : public TfrmGetTabela {
public:
    explicit TfrmGetFeminino(QWidget* parent = nullptr);
    ~TfrmGetFeminino() override;
};
extern TfrmGetFeminino* frmGetFeminino;

class TfrmGetMasculino2 : public TfrmGetTabela {
public:
    explicit TfrmGetMasculino2(QWidget* parent = nullptr);
    ~TfrmGetMasculino2() override;
};
extern TfrmGetMasculino2* frmGetMasculino2;

class TfrmGetFeminino2 : public TfrmGetTabela {
public:
    explicit TfrmGetFeminino2(QWidget* parent = nullptr);
    ~TfrmGetFeminino2() override;
};
extern TfrmGetFeminino2* frmGetFeminino2;
