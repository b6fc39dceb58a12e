#pragma once
// "Controle de Cópias de Segurança": backs up the database file into a
// compressed archive and restores it from one. It works on the file itself,
// on the computer that holds it: it closes the control panel's connection,
// does the file work (see untCopiaSeguranca) and connects again.

#include "app/untCopiaSeguranca.h"
#include "platform/ui/Windows.h"

#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

class TfrmBackup : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmBackup(QWidget* parent = nullptr);
    ~TfrmBackup() override;

    QTabWidget* PageControl1 = nullptr;
    QWidget* tabBackup = nullptr;      // "Criar Cópia de Segurança"
    QWidget* tabRestauracao = nullptr; // "Restaurar Cópia de Segurança"
    QLabel* lblDestino = nullptr;
    QLineEdit* txtDirDestino = nullptr; // filled through the folder dialog only
    QToolButton* btnDirDestino = nullptr;
    QLabel* lblOrigem = nullptr;
    QLineEdit* txtOrigem = nullptr;
    QToolButton* btnOrigem = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnIniciar = nullptr;
    QPushButton* btnFechar = nullptr;

    void btnIniciarClick();
    void btnFecharClick();
    void btnDirDestinoClick();
    void btnOrigemClick();

    // The file dialog's filter of the archives (both spellings of the extension).
    static const QString FiltroArquivos;

    // True while a backup or restore runs (the buttons are disabled and the
    // window cannot be closed).
    bool Trabalhando() const { return m_trabalhando; }

    // How many times the progress bar was repainted in the last run.
    int Repinturas() const { return m_repinturas; }

protected:
    void showEvent(QShowEvent* event) override;
    // Esc is "Fechar" (refused while working, as "Fechar" is).
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FazBackup();
    void FazRestauracao();
    // The connection in use (or the one of the settings when there is none).
    QString ConexaoAtual() const;
    void Desconecta();
    int OutrasEstacoes();
    bool Reconecta(const QString& conexao);
    // Runs the file work with the buttons disabled and the bar moving, then
    // enables the buttons, reconnects and shows the outcome.
    void Trabalha(const QString& conexao, const std::function<void()>& trabalho, const QString& sucesso,
                  QWidget* foco, bool restauracao);
    void MudaEstado(bool trabalhando);
    void Progresso(qint64 posicao, qint64 total);
    void MostraEtapa(copiaseguranca::Etapa etapa);

    bool m_trabalhando = false;
    bool m_centralizada = false;
    int m_ultimoPasso = -1;
    int m_repinturas = 0;
};

extern TfrmBackup* frmBackup;
