#pragma once
// The pregnancy weight-gain follow-up of a female patient: the follow-up's
// figures (pre-pregnancy weight, stature, ideal pre-pregnancy weight and
// the expected total gain), the 41 weekly rows with the expected gain and
// the real gain typed each week, a chart of both, and the printout. The
// control panel creates the window, sets CodigoPaciente and lblPaciente,
// and shows it; the start dialog (TfrmEstatura) and the locator
// (TfrmLocalizaGestante) hand the chosen follow-up back through
// CodigoAcompanhamento and CarregaRegistro.

#include <QMap>

#include "platform/db/Database.h"
#include "platform/db/RowLock.h"
#include "platform/report/Report.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Windows.h"

class QChartView;
class QLabel;
class QLineSeries;
class QPushButton;
class QTableView;
class QValueAxis;

namespace ui {
class NumberEdit;
}

class TfrmGestante : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmGestante(QWidget* parent = nullptr);
    ~TfrmGestante() override;

    // ---- Public fields, set by the control panel
    int CodigoPaciente = 0;
    QLabel* lblPaciente = nullptr;   // hidden: the patient's name
    // The follow-up shown (GES_COD__), 0 when none.
    int CodigoAcompanhamento = 0;

    // The table check on creation: false when the window must not be shown
    // (the database lacks the follow-up tables, or the check failed).
    bool TabelasVerificadas() const { return m_tabelasOk; }
    // The database lacks the follow-up tables: the program ends.
    bool BancoDesatualizado() const { return m_bancoDesatualizado; }

    // The largest real gain (and loss) of a week, kg.
    static constexpr double GanhoRealMaximo = 100;
    static inline const QString TituloJanela =
        QStringLiteral("Selko 1.0  -  Acompanhamento para Ganho de Peso Gestacional");
    static inline const QString SemAcompanhamento =
        QStringLiteral("Impossível continuar. Não existe um acompanhamento selecionado.");
    static inline const QString BancoNaoAtualizado = QStringLiteral(
        "Impossível continuar, seu banco de dados não foi atualizado para executar esse programa. Baixe e instale o "
        "programa novamente");

    // ---- Data (all in Transacao)
    db::Transaction Transacao;   // active from creation; committed when the window is freed
    db::Query datGestante;       // the follow-up with the patient's columns
    db::Query datPeso;           // its 41 weekly rows, by week
    db::Query datPesoReal;       // the weeks with a real gain (and week 0), by week
    ui::EditableQueryModel dtsPeso;
    // The follow-up (and its weeks, compared) from "Alterar" to "Confirmar".
    db::RowHold Edicao;
    report::Report frxReport1{QStringLiteral("Gestante")};

    // ---- Controls
    ui::NumberEdit* txtPPG = nullptr;       // "Peso pré gravídico (PPG):"
    ui::NumberEdit* txtEstatura = nullptr;  // "Estatura:"
    ui::NumberEdit* txtPIPG = nullptr;      // "Peso Ideal pré gravídico (PIPG):"
    ui::NumberEdit* txtGP = nullptr;        // "GP esperado (20% do PIPG):"
    QTableView* grdPesos = nullptr;
    QChartView* Grafico = nullptr;
    QLineSeries* serieEsperado = nullptr;   // "ESPERADO"
    QLineSeries* serieReal = nullptr;       // "REAL"
    QValueAxis* eixoSemanas = nullptr;
    QValueAxis* eixoGanho = nullptr;
    QPushButton* btnIniciar = nullptr;      // "Iniciar Acompanhamento"; "Confirmar" while editing
    QPushButton* btnAlterar = nullptr;      // "Alterar Acompanhamento"; "Cancelar" while editing
    QPushButton* btnLocalizar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnExcluir = nullptr;      // "Excluir Acompanhamento"
    QPushButton* btnSeguimento = nullptr;   // "Seguimento Nutrológico da Gestante"
    QPushButton* btnSair = nullptr;

    // ---- Routines and handlers
    void FormCreate();
    void CarregaRegistro(int Codigo);
    void PlotaGrafico();
    bool EmEdicao() const { return m_editando; }
    void btnIniciarClick();    // "Iniciar Acompanhamento" or "Confirmar"
    void btnAlterarClick();    // "Alterar Acompanhamento" or "Cancelar"
    void btnLocalizarClick();
    void btnImprimirClick();
    void btnExcluirClick();
    void btnSeguimentoClick();
    void btnSairClick();

private:
    void MontaTela();
    void MontaModeloRelatorio();
    void MudaEstado(bool editando);
    void Confirmar();
    void Cancelar();
    // After a lost connection: the weeks typed in this edit written again
    // in the new transaction; false when one could not be.
    bool ReescreveDigitados();
    QMap<int, double> m_digitados; // week -> "GP Real" typed in this edit
    bool m_editando = false;
    bool m_tabelasOk = false;
    bool m_bancoDesatualizado = false;
};

extern TfrmGestante* frmGestante;
