#pragma once
// The control panel: owns the one database connection, the patient list and
// the settings row, and opens every module for the patient of the current
// row.

#include "app/sessao/Sessao.h"
#include "platform/db/Database.h"
#include "platform/db/QueryModel.h"

#include <QColor>
#include <QDateTime>
#include <QMainWindow>

class QLabel;
class QPushButton;
class QStatusBar;
class QTableView;
class QLineEdit;

namespace ui {
class UpperLineEdit;
}

class TfrmMenu : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMenu(QWidget* parent = nullptr);
    ~TfrmMenu() override;

private:
    // The session the panel makes and frees with itself (app/sessao/Sessao.h);
    // first of the members, so that the references below are bound to it.
    Sessao m_sessao;

public:
    // ---- The session's state under the panel's names
    db::Database& BancoDeDados;
    db::Transaction& TraBanco;  // read_committed, rec_version, nowait; read-only
    db::Query& qryConfig;       // "SELECT * FROM CONFIGURACOES;"
    QDateTime& DataAtual;       // the server's clock at the last connect
    QString& ModuloEscolhido;   // "N", "G" or "C": answer of the female-patient choice
    TTabelasReferenciaPediatrica& TabelasReferenciaPediatrica;
    QColor& CorAtiva1;          // editable fields
    QColor& CorAtiva2;          // the code of a patient being entered
    QColor& CorInaAtiva;        // read-only fields

    // ---- The panel's own data sets
    db::Query qryPacientes;     // "SELECT * FROM PACIENTES ORDER BY PAC_NOM__, PAC_COD__"
    db::QueryModel dtsPacientes;
    db::Query qryAuxiliar;

    // ---- Controls
    QLabel* imgBanner = nullptr;
    QLabel* JvThumbImage2 = nullptr;
    QLabel* lblClinica = nullptr;
    QLabel* lblMedico = nullptr;
    QPushButton* btnPaciente = nullptr;
    QPushButton* btnConsultas = nullptr;
    QPushButton* btnInquerito = nullptr;
    QPushButton* btnPesquisas = nullptr;
    QPushButton* JvXPButton1 = nullptr;
    QPushButton* btnBackup = nullptr;
    QPushButton* btnSobre = nullptr;
    QPushButton* btnAjuda = nullptr;
    QPushButton* btnConfiguracao = nullptr;
    QPushButton* btnFechar = nullptr;
    ui::UpperLineEdit* txtCodigo = nullptr;
    ui::UpperLineEdit* txtBusca = nullptr;
    QLabel* lblDica = nullptr;
    QTableView* grdResultado = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusBar1Painel1 = nullptr;
    QLabel* StatusBar1Painel2 = nullptr;

    // ---- Handlers
    void FormCreate();
    void FormShow();
    void BancoDeDadosAfterConnect();
    void q(); // name search, on every change of txtBusca
    void txtCodigoChange();
    void btnPacienteClick();
    void btnConsultasClick();
    void btnInqueritoClick();
    void btnPesquisasClick();
    void JvXPButton1Click();
    void btnBackupClick();
    void btnSobreClick();
    void btnAjudaClick();
    void btnConfiguracaoClick();
    void btnFecharClick();
    void JvThumbImage2Click();

    // ---- Services for the other windows
    // The session's connect and disconnect (Sessao::Conectar, Desconectar).
    void Conectar(const QString& connectionString);
    void Desconectar();
    // The current patient row: its code (0 with no row) and any column.
    int PacienteAtual() const;
    QVariant CampoPacienteAtual(const QString& field) const;
    // The plain path of the database file that the installation created;
    // the local default of the connection fallback.
    static QString CaminhoLocalPadrao();
    // True on a screen whose height asks for the compact layouts.
    static bool TelaCompacta(int screenHeight) { return screenHeight < 768; }
    // Reopens the patient list keeping the current patient when it is still there.
    void ReabrePacientes();

    // The texts of the status bar's two panels.
    QString StatusData() const;
    QString StatusConexao() const;

    // How long the splash stays (ms); tests shorten it.
    static int TempoSplash;

    // After a module window: clears both search fields, focus on txtBusca.
    void LimpaBusca();
    // The pregnancy follow-up of the patient `Paciente` (the answer "G").
    void AbreAcompanhamentoGestante(int Paciente);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MontaTela();
    // At the start: a database file found damaged (by the installation step
    // or by a connection) is told to the user, with the way to restore it.
    void AvisaBancoDanificado();
    QString m_danoConexao;  // the connection string that failed as damaged
    QString m_relatoDano;   // and the engine's text
    QString m_conexaoAberta; // the connection of the session, marked open (app/EstadoBanco.h)
    bool m_splashShown = false;
    // The name column fills the grid until the user gives it a width.
    void AjustaColunaNome();
    bool m_nomeRedimensionado = false;
    bool m_ajustandoNome = false;
};

extern TfrmMenu* frmMenu;
