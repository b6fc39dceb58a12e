#pragma once
// The nutrient distribution of an inquiry ("Distribuição de Nutrientes"):
// the totals of the 67 nutrients of the food table for one day or as the
// daily mean, in four one-row grids, and 21 of them as a percentage of the
// Estimated Average Requirement for the patient's sex and age (TabelasDRI);
// the report frxNutrientes prints the totals with their legend.
//
// The sums are read through the control panel's read-only transaction: only
// committed entries count, which is why the inquiry window opens this window
// only while browsing.

#include "inquiry/Nutrientes.h"
#include "inquiry/TabelasDRI.h"
#include "platform/db/Database.h"
#include "platform/report/Report.h"
#include "platform/ui/Windows.h"

#include <array>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TfrmInquerito;

class TfrmNutrientes : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmNutrientes(TfrmInquerito* inquerito);
    ~TfrmNutrientes() override;

    // ---- The two ways in (the inquiry window's "Exibir Nutrientes" and the
    // choice dialog): the window for the day d (caption "... - DIA 0d") or
    // for the daily mean, shown modally.
    static void MostraDia(TfrmInquerito* inquerito, int dia);
    static void MostraMedia(TfrmInquerito* inquerito);

    // ---- Data (sessao->TraBanco)
    db::Query datNutrientes;   // one day: :INQ_COD__, :INP_DIA__
    db::Query datNutrientesM;  // the daily mean: :INQ_COD__
    // The data set of the data source: one of the two, opened by the caller.
    db::Query* dtsNutrientes = nullptr;

    // Copied from the inquiry window at creation.
    QString SexoPaciente;      // the sex text of its header
    int IdadePaciente = 0;     // the age in whole years of its header (today's age)
    double PesoPaciente = 0;   // INQ_PES__ of the selected inquiry (kg)
    QString NomePaciente;      // for the report

    // The reference tables (by life-stage band).
    const dri::Tabela& TabelasDRI = dri::TabelasDRI;

    // The 67 sums of the data source's current row: an empty sum counts as
    // 0; a nutrient that no food of the table carries has no value. With no
    // row (a mean without entries) every carried nutrient is 0.
    std::array<std::optional<double>, nutrientes::QtdNutrientes> Valores() const;
    // Does any food of the table carry nutrient i (0..66)?
    bool TemDados(int i) const { return m_temDados[i]; }

    // Writes the comparison of reference indice (1..21) with intake x into edit.
    void CalculaRefDRI(int indice, QLineEdit* edit, double x);
    // The 21 comparisons (run whenever the window becomes active).
    void AtualizaReferencias();
    // The sums panel or the reference panel in front.
    void btnReferenciasClick();
    void btnImprimirClick();
    void btnFecharClick();

    // The report's variable: the day shown, 0 for the mean.
    int DiaInquerito() const { return m_diaInquerito; }
    void setDiaInquerito(int dia);

    // ---- Controls
    std::array<QTableView*, 4> grdNutrientes{};   // columns 1-17, 18-34, 35-51, 52-67
    QFrame* pnlNutrientes = nullptr;              // the sums
    QFrame* pnlReferencias = nullptr;             // the 21 references
    // Label, value edit and result edit of reference 1..21 (index - 1).
    std::array<QLabel*, dri::QtdReferencias> lblReferencia{};
    std::array<QLineEdit*, dri::QtdReferencias> txtValor{};
    std::array<QLineEdit*, dri::QtdReferencias> txtResultado{};
    QPushButton* btnReferencias = nullptr;        // "Mostrar Nutrientes com Referências"
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnFechar = nullptr;

    report::Report frxNutrientes{QStringLiteral("Nutrientes")};

    // The 21 references: label, the sum compared and its factor to the
    // table's unit (selenium and copper mg to µg, vitamin D IU to µg).
    struct Referencia {
        const char* rotulo;
        const char* soma;
        double fator;
    };
    static const std::array<Referencia, dri::QtdReferencias>& Referencias();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void MontaTela();
    void MontaRelatorio();
    void VerificaColunasComDados();
    // The grids show the data source's current row.
    void AtualizaGrades();
    TfrmInquerito* m_inquerito;
    std::array<bool, nutrientes::QtdNutrientes> m_temDados{};
    int m_diaInquerito = 0;
    bool m_mostrado = false;
};

extern TfrmNutrientes* frmNutrientes;
