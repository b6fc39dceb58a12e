#pragma once
// The session: what every window of the program shares while it runs. The
// one connection BancoDeDados with its read-only transaction TraBanco, the
// settings row qryConfig, the server's "today" DataAtual, the pediatric
// limit tables, the field colours and the answer of the female patient's
// module choice. The control panel makes the one session when it is created
// and frees it with itself (its names BancoDeDados, TraBanco, qryConfig, ...
// are references into it); the other windows reach it through `sessao`.
//
// No window here: the modules that take part in a connect or a disconnect
// (the panel's patient list, the backup's repairs of the file) register
// hooks, and the session runs them.

#include "app/sessao/untTabelasPediatricas.h"
#include "platform/db/Database.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class Sessao : public QObject {
    Q_OBJECT
public:
    Sessao();
    ~Sessao() override;

    db::Database BancoDeDados;
    db::Transaction TraBanco;   // read_committed, rec_version, nowait; read-only
    db::Query qryConfig;        // "SELECT * FROM CONFIGURACOES;"
    QDateTime DataAtual;        // the server's clock at the last connect
    QString ModuloEscolhido;    // "N", "G" or "C": answer of the female-patient choice
    TTabelasReferenciaPediatrica TabelasReferenciaPediatrica;
    QColor CorAtiva1;           // editable fields
    QColor CorAtiva2;           // the code of a patient being entered
    QColor CorInaAtiva;         // read-only fields

    using Gancho = std::function<void()>;
    // Every connect (Conectar, a reconnect after a lost server) runs, in this
    // order: the hooks of AoConectarArquivo (what must touch the file before
    // anything reads it), the server's clock into DataAtual, the hooks of
    // AoConectar (the lists that read it), and the settings row.
    void AoConectarArquivo(Gancho gancho);
    void AoConectar(Gancho gancho);
    // Run by Desconectar before the connection closes (data sets of their own).
    void AoDesconectar(Gancho gancho);
    // Run by LiberaConexoes: background work on connections of their own
    // (the patient list's key reading) ends, before other connections to
    // the file are counted.
    void AoLiberarConexoes(Gancho gancho);
    // Run once by Iniciada, when the program's start has settled on its
    // connection.
    void AoIniciar(Gancho gancho);

    // Connects BancoDeDados to a connection string (the password is the
    // installation's), then runs the after-connect steps.
    void Conectar(const QString& connectionString);
    // Closes every data set of the session and disconnects (backup, restore).
    void Desconectar();
    // The after-connect steps above.
    void BancoDeDadosAfterConnect();
    void LiberaConexoes();
    void Iniciada();

    // The current patient: the row the control panel's list points at. The
    // panel gives the field reader; with none (or no row) the code is 0 and
    // every field empty.
    using LeitorPaciente = std::function<QVariant(const QString& field)>;
    void DefinePacienteAtual(LeitorPaciente leitor);
    int PacienteAtual() const;
    QVariant CampoPacienteAtual(const QString& field) const;

private:
    std::vector<Gancho> m_aoConectarArquivo;
    std::vector<Gancho> m_aoConectar;
    std::vector<Gancho> m_aoDesconectar;
    std::vector<Gancho> m_aoLiberarConexoes;
    std::vector<Gancho> m_aoIniciar;
    LeitorPaciente m_pacienteAtual;
};

// The session of the running program (nullptr before the control panel is
// created and after it is freed).
extern Sessao* sessao;

// The registry key of the program's settings.
inline const QString ChavePrograma = QStringLiteral("SOFTWARE\\Selko\\Selko10");
