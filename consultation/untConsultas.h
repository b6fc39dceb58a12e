#pragma once
// The consultation window: the patient's data, the list of the patient's
// consultations, the consultation shown with its measurements, exams and diet
// plan, and the creation, change and saving of consultations.
//
// The window owns the consultation record. The windows around it (energy,
// plan, portions, menus, notes, charts, payment) read its public fields and
// controls and write back NivelAtividade and ValorGET; the portions window
// works through datPlano and Transacao.
//
// Code of the window, by area:
//   untConsultas.cpp            creation, record, states, list, weight chart, buttons
//   untConsultasInclusao.cpp    starting a consultation (InserirConsulta)
//   untConsultasPlano.cpp       plan tab: plan rows, menu seeding, totals chart, Alterar, Excluir
//   untConsultasAvaliacao.cpp   adult assessment tab, header exits, last stature
//   untConsultasPediatria.cpp   pediatric anthropometry and exams tab
//   untConsultasExames.cpp      built-in and custom exams tab
//   untConsultasRelatorios.cpp  chart and history printouts of the patient's evolution

#include "app/paciente/untCabecalhoPaciente.h"
#include "consultation/exames/ReferenciasExames.h"
#include "consultation/SlotExame.h"
#include "consultation/regras/RegrasAvaliacao.h"
#include "platform/db/Database.h"
#include "platform/db/QueryModel.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"
#include "platform/ui/GroupedGrid.h"
#include "platform/ui/Windows.h"

#include <QHash>
#include <vector>

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>

class QCategoryAxis;
class QChartView;
class QFrame;
class QBarSeries;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableView;
class QTimer;
class QValueAxis;
class QWidget;

class TfrmWizardAN;
namespace plano {
class GraficoPlano;
}

namespace report {
class QuerySource;
}

namespace ui {
class WizardPage;
class DateEdit;
class Memo;
class NumberEdit;
class PickList;
class UpperLineEdit;
}

class TfrmConsultas : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmConsultas(QWidget* parent = nullptr);
    ~TfrmConsultas() override;

    // ======================================================================
    // Public fields (read and written by the windows around this one)
    // ======================================================================
    int CodigoPaciente = 0;   // PAC_COD__ of the patient; set by the control panel before showing
    QString Modulo;           // "A" adult, "P" pediatric, empty with no consultation
    int CodigoConsulta = 0;   // CON_COD__ of the consultation shown (also the tag of txtData)
    // Index into NiveisAtividade, or SemNivelAtividade when no level was
    // chosen for the consultation shown (a new one, or a stored text that is
    // none of the four). The energy windows write it.
    int NivelAtividade = SemNivelAtividade;
    int ValorGET = 0;         // kcal/day; the energy windows write it
    int QtdExames = 0;        // built-in exams shown (EXA_EXI__ = 'S'); set by the control panel
    int QtdExamesP = 0;       // custom exams; set by the control panel

    static constexpr int SemNivelAtividade = -1;
    static const QStringList NiveisAtividade; // "SEDENTÁRIO", "POUCO ATIVO", "ATIVO", "MUITO ATIVO"

    // ======================================================================
    // State
    // ======================================================================
    enum Estado { Navegacao = 0, Edicao = 1 };
    // True while a consultation is being created or changed ("Novo" or
    // "Alterar" up to "Confirmar" or "Cancelar"). Every window that needs to
    // know whether the consultation is being edited asks this.
    Q_INVOKABLE bool EmEdicao() const { return m_estado == Edicao; }
    int EstadoAtual() const { return m_estado; }

    // ======================================================================
    // Data (all on sessao->BancoDeDados)
    // ======================================================================
    // The window's transaction (read_committed, rec_version, nowait): every
    // statement of the window runs in it; "Confirmar", "Excluir" commit it,
    // "Cancelar" rolls it back; rolled back when the window is freed.
    db::Transaction Transacao;
    db::Query datPaciente;   // the patient
    db::Query datHistorico;  // the patient's consultations by date; its current row is the consultation shown
    // The plan rows of the consultation shown, with the group's name
    // PLA_ITE_D ("NAO ATRIBUIDO" for a code of no group), the unit text
    // PLA_UNI__ and the energy and macronutrients of the portions.
    db::Query datPlano;
    db::Query datRelPlano;   // the same rows with portions above 0 (plan report)
    db::Query qryAuxiliar;   // scratch query of the window
    db::Query qryGraficoP;   // WHO rows of the patient's sex (pediatric chart report)
    db::Query qryTotais;     // plan totals of the consultation shown
    // The exam values of the consultation shown (built-in, custom): prepared
    // once, run again at each move.
    db::Query qryValoresExames{Transacao, QStringLiteral("SELECT CEX_EXA__ AS EXAME, CEX_VAL__ AS VALOR "
                                                         "FROM CONSULTAS_EXAMES WHERE CEX_CON__ = :CONSULTA")};
    db::Query qryValoresExamesP{Transacao, QStringLiteral("SELECT CEP_EXA__ AS EXAME, CEP_VAL__ AS VALOR "
                                                          "FROM CONSULTAS_EXAMESP WHERE CEP_CON__ = :CONSULTA")};
    db::QueryModel dtsHistorico;
    ui::GroupedModel dtsPlano;  // grdGrade: the plan grouped by meal label
    db::Query qryRelConsulta;   // the consultation shown, for the plan report
    report::Report frxPlano{QStringLiteral("Plano Alimentar")};
    // The patient's exam values for the printed table, in sessao->TraBanco
    // (committed values only); its statement is set by the print button.
    db::Query qryRelExames;
    report::Report frxExames{QStringLiteral("Histórico")};

    // ---- Printouts of the patient's evolution (untConsultasRelatorios.cpp),
    // laid out on their first print
    report::Report frxGrafico{QStringLiteral("Gráfico")};      // adult: weight per consultation
    report::Report frxGraficoP{QStringLiteral("Gráfico")};     // pediatric: BMI for age against the WHO curves
    report::Report frxHistorico{QStringLiteral("Hiostórico")}; // 31 measures of every consultation
    // The history printout's consultations: in the window's transaction,
    // so a consultation being edited is in it.
    db::Query qryTratamentos{Transacao, QStringLiteral("SELECT  * FROM CONSULTAS WHERE CON_PAC__ = :PAC_COD__ "
                                                       "ORDER BY CON_DAT__, CON_COD__;")};
    std::shared_ptr<report::MemoryTable> datRelHistorico = std::make_shared<report::MemoryTable>(); // DATA, EXAME, VALOR

    // ======================================================================
    // Operations
    // ======================================================================
    void MudaEstadoCampos(int Estado);  // 0 browse, 1 edit: inputs, colours, list and buttons
    void CorrigeBotoes(int Estado);     // buttons of a state
    void Selecionar();                  // loads the current row of datHistorico into the window
    void SelecionaCampos();             // Selecionar's fields, tabs and exam slots
    void LimpaCampos();                 // empties the consultation's fields
    bool ValidaDados();                 // checks the consultation before saving
    // Saves consultation Codigo, commits, reloads; false (after a message,
    // with the edit rolled back and the list reloaded) when the row is gone.
    bool Atualizar(int Codigo);
    // Starts a new consultation (module, plan source and template dialogs,
    // then the rows in Transacao) and returns its key; 0 when the start was
    // given up (a dialog cancelled or a refusal). A failing statement leaves
    // nothing behind and reaches the caller as the error.
    int InserirConsulta();
    void MontaGraficoConsultas();       // weight chart and the patient's BMI points (committed rows)
    void MontaGraficoConsultas(const db::Query& Consultas); // the same from those rows (its current row kept)
    void AplicaAparenciaModulo();       // caption, tabs, charts and buttons of Modulo
    void FocaPorAba();                  // focus by the tab in front (after Alterar, Confirmar, Cancelar)
    void AplicaLayoutCompacto();        // the layout for screens lower than 768 pixels
    // The birth date of the patient shown (txtNascimento).
    QDate DataNascimento() const;

    // Header handlers of the measurement fields (they write only into other fields).
    void txtDataExit();
    void txtPesoCExit();
    void txtEstaturaExit();
    // The header age changed: the plan chart's reference lines for that age.
    void txtIdadeCChange();
    // Stature of the patient's latest consultation (0 without one).
    double CarregaUltimaEstatura(int Paciente);

    // ---- Plan tab
    void InserePlanoPadrao(int Consulta);
    void InsereUltimoPlano(int Consulta);
    void InsereCardapio(int Consulta);
    void AtualizaDados();               // plan totals chart, then the pediatric classifications
    void ExpandePlano();                // every meal group of the plan grid open
    // Reopens datPlano for the consultation shown without flicker, on the
    // row it was on (the portions window after each change).
    void ReabrePlano();

    // ---- Exams tab (filled by the exams' own code)
    // The slots of a sub-tab are made and bound when it is first shown
    // (MontaExamesVisiveis); until then the loops below find none.
    void MontaExames();
    void MontaExamesP();
    void CorrigeEstadoExames(bool Editando, const QColor& Cor);
    void CorrigeEstadoExamesP(bool Editando, const QColor& Cor);
    void SelecionaExames(int Consulta);
    void SelecionaExamesP(int Consulta);
    void AtualizaExames(int Consulta);
    void AtualizaExamesP(int Consulta);
    void LimpaExames();
    void LimpaExamesP();
    // The first value field of the built-in / custom exam page (nullptr
    // while the page has none).
    QWidget* PrimeiroCampoExames() const;
    QWidget* PrimeiroCampoExamesP() const;
    // Reference text, result word and light of one slot (1-based number)
    // for a value: the built-in exam's fixed references, the custom exam's
    // reference rows (read once, when the slots are bound).
    void CarregaReferencias(int Exame, int Slot, double Valor);
    void CarregaReferenciasP(int Exame, int Slot, double Valor);
    // Opens qryRelExames on the patient's built-in (shown) or custom exam
    // values for frxExames; false when there is none.
    bool AbreRelacaoExames(bool Personalizados);
    // The stored age of the consultation shown, in whole years (0 without one).
    int IdadeConsulta() const;

    // ---- Adult assessment tab
    // The change rules of the tab (avaliacao::AoMudar): a change of the
    // input of `Coluna` (its textChanged), or of the BMI for CON_IMC__ (the
    // header's exits), puts the results it sets, computed from the tab's
    // values, into their fields through consulta::MedidasConsulta().
    void AplicaRegraAvaliacao(const QString& Coluna);
    // The tab's values as its fields hold them, by their CONSULTAS columns.
    avaliacao::ValoresAvaliacao ValoresDaAvaliacao() const;
    // The chart buttons of both assessment tabs: the column and title of the
    // button's hint go to the evolution chart.
    void MontaGraficoANr(QWidget* Sender);
    void JvXPButton14Click();           // the whole tutorial
    void btnRelGeralClick();

    // ---- Pediatric tab
    // The classifications after loading: the 21 exits below in the tab's
    // order.
    void ReclassificaPediatria();
    // Derived values (on the change and exit of their fields).
    void txtPeso1Change();              // BMI, basal expenditure, then txtRes1Change
    void txtRes1Change();               // bioimpedance fat
    void txtPT1Change();                // skinfold fat, then txtPB1Change
    void txtPT1Exit();                  // txtPT1Change, then the triceps classification
    void txtPB1Change();                // arm-muscle circumference
    void txtCMB1Change();               // its classification, the arm-muscle area
    void txtCMB1Exit();
    void txtColesterol1Change();        // while editing: LDL and both Castelli indices
    void txtLDL1Change();               // while editing: txtLDL1Exit and Castelli 2
    // Classifications (reference text and light).
    void txtIMC1Exit();
    void txtAMB1Exit();
    void txtCA1Exit();
    void txtColesterol1Exit();
    void txtHDL1Exit();
    void txtTrigli1Exit();
    void txtGlicemia1Exit();
    void txtGlicemia1201Exit();
    void txtInsulina1Exit();
    void txtLDL1Exit();
    void txtTSH1Exit();
    void txtT4L1Exit();
    void txtAcido1Exit();
    void txtCasteli1_1Exit();
    void txtCasteli2_1Exit();
    void txtFerritina1Exit();
    void txtHemoglobina1Exit();
    void txtHomocisteina1Exit();
    void txtPCR1Exit();
    // Reference buttons: triceps, arm-muscle circumference and area,
    // abdominal circumference, basal expenditure, blood pressure.
    void JvXPButton55Click();
    void JvXPButton67Click();
    void JvXPButton69Click();
    void JvXPButton71Click();
    void JvXPButton73Click();
    void JvXPButton75Click();
    // The age of the pediatric tab (whole years of txtIdade1) and the first
    // letter of the patient's sex (empty for an empty sex).
    int IdadePediatrica() const;
    QChar LetraSexo() const;

    // ======================================================================
    // Handlers
    // ======================================================================
    void FormCreate();
    void FormShow();
    void datPacienteAfterOpen();
    void datHistoricoAfterOpen();
    void datHistoricoAfterScroll();
    void datPlanoAfterOpen();
    void btnNovoClick();
    void btnAlterarClick();
    void btnExcluirClick();
    void btnConfirmarClick();
    void btnCancelarClick();
    void btnFecharClick();
    void JvBitBtn1Click();
    void Timer1Timer();
    void btnGraficoClick();
    void btnImprimeHistoricoClick();
    void btnImprimirPlanoClick();
    void btnObsPlanoClick();
    void btnMontaCardapioClick();
    void btnPorcoesClick();
    void btnOBSClick();
    void btnPiramideClick();
    void btnTutorialClick();
    void grdGradeClick(const QString& refeicao);
    // Exams: the handlers every slot shares, told their slot.
    void txtValExame01Exit(int Slot);
    void txtValExameP01Exit(int Slot);
    void txtValExame01Enter(int Slot);     // brings the slot's page into view
    void txtValExameP01Enter(int Slot);
    void btnGrafExame01Click(int Slot);
    void btnGrafExameP01Click(int Slot);
    void btnRefExame01Click(int Slot);
    void btnRefExameP01Click(int Slot);
    void btnExamesClick();
    void btnExamesPClick();

    // ======================================================================
    // Controls
    // ======================================================================
    QTabWidget* PageControl1 = nullptr;
    QWidget* tabPlano = nullptr;         // "  Plano Alimentar  "
    QWidget* tabAvaliacao = nullptr;     // "  Avaliação Nutrológica  "
    QWidget* tabAntropometria = nullptr; // "Antropometria / Exames"
    QWidget* tabExames = nullptr;        // "Exames"

    // ---- Patient header (always read-only)
    QFrame* Panel3 = nullptr;            // patient and consultation header
    QLineEdit* txtCodigo = nullptr;
    QPushButton* JvBitBtn1 = nullptr;    // shows the patient record read-only
    QLineEdit* txtNome = nullptr;
    QLineEdit* txtSexo = nullptr;
    QLineEdit* txtNascimento = nullptr;
    QLineEdit* txtIdadeP = nullptr;
    ui::NumberEdit* txtPesoP = nullptr;
    QLineEdit* txtEtinia = nullptr;
    ui::Memo* txtOBSC = nullptr;

    // ---- Consultation header
    ui::DateEdit* txtData = nullptr;     // its Tag is the key of the consultation shown
    ui::NumberEdit* txtIdadeC = nullptr;
    ui::NumberEdit* txtPesoC = nullptr;
    ui::NumberEdit* txtEstatura = nullptr;
    ui::NumberEdit* txtIMC = nullptr;
    QPushButton* btnTutorial = nullptr;

    // ---- List and charts
    QFrame* Panel5 = nullptr;
    QTableView* grdConsultas = nullptr;
    QWidget* pnlGraficos = nullptr;
    QChartView* GraficoAndamento = nullptr;
    QLineSeries* seriePeso = nullptr;          // "Peso"
    QLineSeries* seriePesoProgramado = nullptr; // the programmed weight
    QLineSeries* seriePontosPeso = nullptr;     // the circles of "Peso"
    QCategoryAxis* eixoConsultas = nullptr;     // horizontal axis of GraficoAndamento
    QValueAxis* eixoPeso = nullptr;             // vertical axis of GraficoAndamento
    QChartView* graficoP = nullptr;
    QPushButton* btnGrafico = nullptr;

    // ---- Plan
    QFrame* Panel6 = nullptr;
    ui::GroupedGrid* grdGrade = nullptr;
    plano::GraficoPlano* GraficoPlano = nullptr; // macronutrient shares and the age's reference lines
    QPushButton* btnOBS = nullptr;             // "Prontuário"
    QPushButton* btnPiramide = nullptr;        // "Referências Nutricionais"
    ui::Memo* txtObsPlano = nullptr;           // the plan observation (CON_OBS__)
    QTimer* Timer1 = nullptr;

    // ---- Button bar
    QPushButton* btnNovo = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnImprimirPlano = nullptr;
    QPushButton* btnObsPlano = nullptr;
    QPushButton* btnMontaCardapio = nullptr;
    QPushButton* btnPorcoes = nullptr;
    QPushButton* btnFechar = nullptr;

    // ---- Adult assessment tab
    QLabel* lblAvaliacao = nullptr;
    QFrame* Panel9 = nullptr;                  // "Dados de Entrada"
    QFrame* Panel10 = nullptr;                 // "Resultados Obtidos"
    QLabel* Label111 = nullptr;
    QLabel* Label211 = nullptr;
    ui::NumberEdit* txtIdadeAN = nullptr;
    ui::NumberEdit* txtEstaturaAN = nullptr;
    ui::PickList* txtSexoAN = nullptr;
    ui::NumberEdit* txtPesoAN = nullptr;
    ui::NumberEdit* txtDT = nullptr;
    ui::NumberEdit* txtDSE = nullptr;
    ui::NumberEdit* txtDSI = nullptr;
    ui::NumberEdit* txtDA = nullptr;
    ui::NumberEdit* txtCA = nullptr;
    ui::NumberEdit* txtPB = nullptr;
    ui::NumberEdit* txtGorduraBIA = nullptr;
    ui::PickList* txtEtiniaAN = nullptr;
    ui::NumberEdit* txtCP = nullptr;
    ui::NumberEdit* txtIMCr = nullptr;
    ui::NumberEdit* txtPIMinIMC = nullptr;
    ui::NumberEdit* txtPIMaxIMC = nullptr;
    ui::NumberEdit* txtDTr = nullptr;
    ui::NumberEdit* txtCAr = nullptr;
    ui::NumberEdit* txtGorduraDobras = nullptr;
    ui::NumberEdit* txtMassaMagraD = nullptr;
    ui::NumberEdit* txtPesoIdealD = nullptr;
    ui::NumberEdit* txtGorduraBIAr = nullptr;
    ui::NumberEdit* txtMassaMagraBIA = nullptr;
    ui::NumberEdit* txtPesoIdealBIA = nullptr;
    ui::NumberEdit* txtPBr = nullptr;
    ui::NumberEdit* txtAMB = nullptr;
    ui::NumberEdit* txtMassaMuscular = nullptr;
    ui::NumberEdit* txtIMMuscular = nullptr;
    ui::NumberEdit* txtCO = nullptr;
    // Wizard buttons: the whole tutorial (Tag 65536) and one beside each
    // typed input (its page alone); they act only while editing.
    QPushButton* JvXPButton14 = nullptr;       // "Tutorial para Entrada de Dados"
    QPushButton *JvXPButton5 = nullptr, *JvXPButton6 = nullptr, *JvXPButton7 = nullptr, *JvXPButton8 = nullptr,
                *JvXPButton9 = nullptr, *JvXPButton10 = nullptr, *JvXPButton11 = nullptr, *JvXPButton12 = nullptr;
    QPushButton* btnRelGeral = nullptr;        // the patient history (no caption)
    // Beside the results: the chart buttons (their hints carry column and
    // title, consulta::DicasGraficoAvaliacao order) and the reference-table
    // buttons, named "btnGrafico" / "btnReferencia" + the field's name
    // without "txt" ("btnGraficoIMCr", "btnReferenciaIMCr").
    QList<QPushButton*> BotoesGraficoAN;
    QList<QPushButton*> BotoesReferenciaAN;

    // ---- Pediatric anthropometry and exams tab
    QLabel* Label311 = nullptr;                // "Antropometria"
    QLabel* Label411 = nullptr;                // "Exames"
    QGroupBox* JvGroupBox1 = nullptr;          // anthropometry
    QGroupBox* JvGroupBox2 = nullptr;          // exams
    QPushButton* btnImprimeHistorico = nullptr;
    ui::NumberEdit* txtIdade1 = nullptr;
    ui::NumberEdit* txtPeso1 = nullptr;
    ui::NumberEdit* txtAltura1 = nullptr;
    ui::NumberEdit* txtIMC1 = nullptr;
    ui::NumberEdit* txtPT1 = nullptr;
    ui::NumberEdit* txtPSE1 = nullptr;
    ui::NumberEdit* txtGorP1 = nullptr;
    ui::NumberEdit* txtRes1 = nullptr;
    ui::NumberEdit* txtGorR1 = nullptr;
    ui::NumberEdit* txtPB1 = nullptr;
    ui::NumberEdit* txtCMB1 = nullptr;
    ui::NumberEdit* txtAMB1 = nullptr;
    ui::NumberEdit* txtCA1 = nullptr;
    ui::NumberEdit* txtGEB1 = nullptr;
    ui::UpperLineEdit* txtPressao1 = nullptr;
    ui::NumberEdit* txtGlicemia1 = nullptr;
    ui::NumberEdit* txtGlicemia1201 = nullptr;
    ui::NumberEdit* txtInsulina1 = nullptr;
    ui::NumberEdit* txtColesterol1 = nullptr;
    ui::NumberEdit* txtHDL1 = nullptr;
    ui::NumberEdit* txtLDL1 = nullptr;
    ui::NumberEdit* txtTrigli1 = nullptr;
    ui::NumberEdit* txtTSH1 = nullptr;
    ui::NumberEdit* txtT4L1 = nullptr;
    ui::NumberEdit* txtAcido1 = nullptr;
    ui::NumberEdit* txtCasteli1_1 = nullptr;
    ui::NumberEdit* txtCasteli2_1 = nullptr;
    ui::NumberEdit* txtFerritina1 = nullptr;
    ui::NumberEdit* txtHemoglobina1 = nullptr;
    ui::NumberEdit* txtHomocisteina1 = nullptr;
    ui::NumberEdit* txtPCR1 = nullptr;
    // Reference fields beside the values ("N") and the warning lights ("led").
    QLineEdit *txtPesoN = nullptr, *txtAlturaN = nullptr, *txtIMCN = nullptr, *txtPTN = nullptr,
              *txtPSEN = nullptr, *txtGorPN = nullptr, *txtResN = nullptr, *txtGorRN = nullptr,
              *txtPBN = nullptr, *txtCMBN = nullptr, *txtAMBN = nullptr, *txtCAN = nullptr,
              *txtGEBN = nullptr, *txtPressaoN = nullptr;
    QLineEdit *txtGlicemiaN = nullptr, *txtGlicemia120N = nullptr, *txtInsulinaN = nullptr,
              *txtColesterolN = nullptr, *txtHDLN = nullptr, *txtLDLN = nullptr, *txtTrigliN = nullptr,
              *txtTSHN = nullptr, *txtT4LN = nullptr, *txtAcidoN = nullptr, *txtCasteli1_N = nullptr,
              *txtCasteli2_N = nullptr, *txtFerritinaN = nullptr, *txtHemoglobinaN = nullptr,
              *txtHomocisteinaN = nullptr, *txtPCRN = nullptr;
    QLabel *ledIMC = nullptr, *ledPT = nullptr, *ledCMB = nullptr, *ledAMB = nullptr, *ledCA = nullptr;
    QLabel *ledGlicemia = nullptr, *ledGlicemia120 = nullptr, *ledInsulina = nullptr, *ledColesterol = nullptr,
           *ledHDL = nullptr, *ledLDL = nullptr, *ledTrigli = nullptr, *ledTSH = nullptr, *ledT4L = nullptr,
           *ledAcido = nullptr, *ledCasteli1 = nullptr, *ledCasteli2 = nullptr, *ledFerritina = nullptr,
           *ledHemoglobina = nullptr, *ledHomocisteina = nullptr, *ledPCR = nullptr;
    // Chart buttons of the rows (consulta::DicasGraficoPediatria order; the
    // blood pressure's is hidden and not among them), named "btnGrafico" +
    // the field's name without "txt".
    QList<QPushButton*> BotoesGraficoP;
    QPushButton *JvXPButton55 = nullptr, *JvXPButton67 = nullptr, *JvXPButton69 = nullptr, *JvXPButton71 = nullptr,
                *JvXPButton73 = nullptr, *JvXPButton75 = nullptr;

    // ---- Exams tab
    QTabWidget* PageControl2 = nullptr;
    QWidget* tabExamesSelko = nullptr;         // built-in exams
    QWidget* tabExamesPersonalizados = nullptr;
    QScrollArea* Exames = nullptr;
    QScrollArea* ExamesP = nullptr;
    QPushButton* btnExames = nullptr;          // "IMPRIMIR RELAÇÃO DE EXAMES"
    QPushButton* btnExamesP = nullptr;         // "IMPRIMIR RELAÇÃO DE EXAMES PERSONALIZADOS"
    // The pages of 13 slots (pnlGeral01.., pnlGeralP01..): five and ten, and
    // one more for every further 13 exams; the slots, slot r at index r - 1.
    QList<QFrame*> PaginasExames;
    QList<QFrame*> PaginasExamesP;
    std::vector<TSlotExame> SlotsExames;
    std::vector<TSlotExame> SlotsExamesP;
    // How many exams the slots hold (the rows bound when the sub-tab was
    // first shown; 0 before).
    int ExamesVinculados = 0;
    int ExamesVinculadosP = 0;

    // The editable inputs whose read-only state and colour follow the state.
    QList<QWidget*> CamposEditaveis() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MontaTela();
    void MontaAbaPlano();
    void MontaRelatorioPlano();
    void MontaAbaAvaliacao();
    void MontaAbaPediatria();
    void MontaAbaExames();
    void DeclaraCamposNumericos(); // names and ranges of the number fields
    void MontaPaginasExames(bool Personalizados, int Exames);
    // Makes the slots of the exam sub-tab shown, the first time it is shown,
    // with the consultation shown and the window's state.
    void MontaExamesVisiveis();
    // The four handlers of an exam slot, of the built-in or the custom exams
    // (the slot numbered from 1; nothing for a slot not made).
    const TSlotExame* SlotDe(bool Personalizados, int Slot) const;
    void SaiExame(bool Personalizados, int Slot);
    void EntraExame(bool Personalizados, int Slot);
    void GraficoExame(bool Personalizados, int Slot);
    void ReferenciaExame(bool Personalizados, int Slot);
    void MontaRelatorioExames();
    void ImprimeExames(bool Personalizados);
    void MostraAvaliacao(const TSlotExame& Slot, const exames::Avaliacao& Avaliacao);
    void MontaBarraBotoes(QWidget* barra);
    void LigaEventos();
    void LigaEventosAvaliacao();
    void LigaEventosPediatria();
    // One classified row of the pediatric tab (index of its table of rows).
    void ClassificaPediatria(int Linha);
    void LimpaLuzesPediatria();
    // A wizard button beside an input: the wizard on that input's page alone.
    void AbreWizardPagina(ui::WizardPage* TfrmWizardAN::*Pagina, ui::NumberEdit* Campo);
    // The refusal of a field copied from the header or the patient record.
    void RecusaCampoCopiado(const QString& Mensagem);
    // Opens datPaciente for CodigoPaciente (header and charts), then the list.
    void AbrePaciente(int PosicionarEm = 0);
    // Closes and reopens the list, positioned on the consultation Codigo,
    // or on the latest when Codigo is 0 or no longer there; the list's
    // display is not updated row by row and Selecionar runs once.
    void AbreHistorico(int Codigo = 0);
    void SincronizaGrade();
    void GrdConsultasLinhaAtual(int linha);
    QString TextoNivelAtividade() const;
    void MontaRelatoriosEvolucao();

    int m_estado = Navegacao;
    bool m_mostrado = false;
    // At the first showing the window has written nothing yet: the weight
    // chart is built from the list's own rows, once they are read.
    bool m_graficoPeloHistorico = false;
    CabecalhoPaciente m_cabecalho; // the patient header's controls
    bool m_suspendeRolagem = false;
    bool m_sincronizando = false;
    // Selecionar clears the fields before filling them: the plan chart's
    // reference lines follow the age it ends with, not the 0 between.
    bool m_preenchendo = false;
    QString m_fisArmazenado;   // CON_FIS__ as stored, kept when no level is chosen
    bool m_fisArmazenadoNulo = true;
    int m_planoDe = -1;        // the consultation whose plan rows datPlano holds
    bool m_relatoriosMontados = false;
    std::shared_ptr<report::QuerySource> m_fonteGrafico;   // the chart printouts' consultations
    std::shared_ptr<report::QuerySource> m_fontePaciente;  // and patient
    QHash<int, exames::ExamePersonalizado> m_examesP; // the custom exams bound, with their reference rows
    bool m_examesMontados = false;  // the built-in exams' slots made
    bool m_examesPMontados = false; // the custom exams' slots made
};

extern TfrmConsultas* frmConsultas;
