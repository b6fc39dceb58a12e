#pragma once
// The food-intake inquiry window ("Inquérito Alimentar"): the patient's
// inquiries, each of one to seven days whose food entries are filed under
// the 14 meal labels; the entries of the day shown with their calories,
// grouped by meal; the day's carbohydrate, fat and protein shares of energy
// against the bands for the age; the creation and change of inquiries; and
// the inquiry report.
//
// The window owns the inquiry record. The set-up dialog (TfrmInqueritoConfig)
// answers "how many days, which meals"; the food-entry dialog
// (TfrmInclusaoInquerito) writes entries through qryAuxiliar, in Transacao;
// the nutrient windows read CodigoInquerito and the day shown.
//
// Code of the window, by area:
//   untInquerito.cpp            creation, patient header, list, day tabs, states, buttons
//   untInqueritoEdicao.cpp      "Novo", the day and food operations of an edit
//   untInqueritoRelatorio.cpp   the inquiry report frxPlano

#include "app/paciente/untCabecalhoPaciente.h"
#include "platform/db/Database.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/GroupedGrid.h"
#include "platform/report/Report.h"
#include "platform/ui/Windows.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabBar;
class QTableView;
class QWidget;

namespace ui {
class Memo;
class NumberEdit;
}
namespace plano {
class GraficoPlano;
}

class TfrmInquerito : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmInquerito(QWidget* parent = nullptr);
    ~TfrmInquerito() override;

    // ======================================================================
    // Public fields
    // ======================================================================
    QStringList RotulosRefeicao;  // the 14 meal labels (plano::RotulosRefeicao), from the settings row at creation
    int CodigoPaciente = 0;       // PAC_COD__; set by the control panel before showing
    int CodigoInquerito = 0;      // INQ_COD__ of the inquiry shown (0 with none)
    int DiaAtual = 0;             // day shown, 1..7 (0 with no inquiry)

    // ======================================================================
    // State
    // ======================================================================
    // True while an inquiry is being created or changed ("Novo" or "Alterar"
    // up to "Confirmar" or "Cancelar"). Every window that needs to know asks this.
    Q_INVOKABLE bool EmEdicao() const { return m_editando; }

    // ======================================================================
    // Data (all on sessao->BancoDeDados)
    // ======================================================================
    // The window's transaction (read_committed, rec_version, nowait): the
    // edit holds the new inquiry row, every entry added or deleted and every
    // change of its number of days until "Confirmar" (commit) or "Cancelar"
    // (rollback); rolled back when the window is freed.
    db::Transaction Transacao;
    db::Query datPaciente;    // the patient
    db::Query datHistorico;   // the patient's inquiries by date; its current row is the inquiry shown
    db::Query datPlano;       // the entries of the day shown, with their calories
    db::Query qryTotais;      // the day's sums of energy and macronutrients
    db::Query qryAuxiliar;    // scratch query; the food-entry dialog's statements run here
    db::Query datRelPlano;    // the report's entries
    db::QueryModel dtsHistorico;
    ui::GroupedModel dtsPlano;   // the day's entries grouped by meal label

    // ======================================================================
    // Operations
    // ======================================================================
    void CorrigeBotoes(bool Editando);  // the buttons and the editing panel of a state
    // The day's macronutrient shares: the chart's bars and, while the food
    // entry is open, its six labels.
    void AtualizaDados();
    // Reopens datPlano for DiaAtual (the day grid), then AtualizaDados.
    void AbrePlano();
    // The shares of energy of carbohydrate, fat and protein (percent) last
    // computed; none when the day's energy is not above 0.
    std::optional<std::array<double, 3>> Partes() const { return m_partes; }
    // The reference lines of the chart for an age in whole years.
    void MostraLinhasReferencia(int Idade);
    // The meal label and the entry key of the grid's current row: the label
    // of a meal row or of a food row; the key of a food row only (0 otherwise).
    QString RefeicaoSelecionada() const;
    int AlimentoSelecionado() const;
    void AplicaLayoutCompacto();         // the layout for screens lower than 768 pixels

    // ======================================================================
    // Handlers
    // ======================================================================
    void FormShow();
    void datHistoricoAfterScroll();
    void tabDiaChange(int indice);
    void txtIdadePChange();
    void btnNovoClick();
    void btnAlterarClick();
    void btnExcluirClick();
    void btnConfirmarClick();
    void btnCancelarClick();
    void btnImprimirPlanoClick();
    void btnObsPlanoClick();
    void btnNutrientesClick();
    void btnFecharClick();
    void JvBitBtn1Click();
    void btnAdicionarClick();   // "Adicionar" days
    void JvXPButton1Click();    // "++  Adicionar Refeições ao Dia Selecionado  ++"
    void JvXPButton2Click();    // "++  Adicionar Alimentos à Refeição Selecionada  ++"
    void JvXPButton7Click();    // "<<  Limpar o Dia Selecionado  >>"
    void JvXPButton5Click();    // "<<  Limpar a Refeição Selecionada  >>"
    void JvXPButton3Click();    // "- -  Excluir o Último Dia  - -"
    void JvXPButton10Click();   // "- -  Excluir Alimento Selecionado  - -"
    void JvXPButton9Click();    // "...:: Limpar o Inquérito Atual e Reiniciar a Entrada de Dados ::..."

    // ======================================================================
    // Controls
    // ======================================================================
    // ---- Patient header (always read-only)
    QFrame* Panel3 = nullptr;
    QLineEdit* txtCodigo = nullptr;
    QPushButton* JvBitBtn1 = nullptr;    // shows the patient record read-only
    QLineEdit* txtNome = nullptr;
    QLineEdit* txtSexo = nullptr;
    QLineEdit* txtNascimento = nullptr;
    QLineEdit* txtIdadeP = nullptr;
    ui::NumberEdit* txtPesoP = nullptr;
    QLineEdit* txtEtinia = nullptr;
    ui::Memo* txtOBSC = nullptr;

    // ---- The day: entries, day tabs, chart
    QFrame* Panel6 = nullptr;
    ui::GroupedGrid* grdGrade = nullptr;   // groups by INP_REF__, calories per meal and in the footer
    QTabBar* tabDia = nullptr;
    plano::GraficoPlano* GraficoPlano = nullptr;

    // ---- The inquiry list and the editing panel over it
    QFrame* Panel5 = nullptr;
    QTableView* grdConsultas = nullptr;
    QFrame* pnlAlterar = nullptr;
    QSpinBox* txtIncremento = nullptr;
    QPushButton* btnAdicionar = nullptr;
    QPushButton* JvXPButton1 = nullptr;
    QPushButton* JvXPButton2 = nullptr;
    QPushButton* JvXPButton7 = nullptr;
    QPushButton* JvXPButton5 = nullptr;
    QPushButton* JvXPButton3 = nullptr;
    QPushButton* JvXPButton10 = nullptr;
    QPushButton* JvXPButton9 = nullptr;
    QLabel* lblFonte = nullptr;          // the source of the food data

    ui::Memo* txtObsPlano = nullptr;     // hidden: the observation of the inquiry (INQ_OBS__)

    // ---- Button bar
    QPushButton* btnNovo = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnImprimirPlano = nullptr; // "Imprimir Inquérito Atual"
    QPushButton* btnObsPlano = nullptr;      // "Observação"
    QPushButton* btnNutrientes = nullptr;    // "Exibir Nutrientes"
    QPushButton* btnFechar = nullptr;

    // ---- Report
    report::Report frxPlano{QStringLiteral("Inquérito Alimentar")};

    static const QString FonteDados; // the note citing the food table

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MontaTela();
    void MontaCabecalho(QWidget* pai);
    void MontaPainelAlterar();
    void MontaBarraBotoes(QWidget* barra);
    void LigaEventos();
    void MontaRelatorio();
    // Opens datPaciente (header), then the list positioned on Codigo.
    void AbrePaciente(int PosicionarEm = 0);
    // Reopens the list positioned on the inquiry Codigo (the latest when it
    // is 0 or no longer there) and selects it (Algorithm "selecting").
    void AbreHistorico(int Codigo = 0);
    // The list's current row becomes the inquiry shown.
    void SelecionaInquerito();
    // The day tabs 1..Dias, the first one selected, without reloading.
    void MontaAbas(int Dias);
    // The number of days of the inquiry shown (0 with none).
    int DiasDoInquerito() const;
    // After a change of the number of days during an edit: the list on the
    // inquiry, its tabs, day 1 shown, still editing.
    void RecarregaInquerito();
    // The set-up dialog; true when confirmed, with its answers.
    struct Configuracao {
        int dias = 1;
        double peso = 0;
        std::array<bool, 14> refeicoes{};
    };
    std::optional<Configuracao> MostraConfiguracao();
    // The food entry for days PrimeiroDia..UltimoDia with the chosen meals.
    void MostraInclusao(int PrimeiroDia, int UltimoDia, const std::array<bool, 14>& Refeicoes);

    CabecalhoPaciente m_cabecalho;
    bool m_editando = false;
    bool m_mostrado = false;
    bool m_suspendeRolagem = false;
    bool m_montandoAbas = false;
    std::optional<std::array<double, 3>> m_partes;
};

extern TfrmInquerito* frmInquerito;
