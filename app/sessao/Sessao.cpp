#include "app/sessao/Sessao.h"

#include "platform/db/Reconnect.h"
#include "platform/settings/Settings.h"

#include <cstdio>
#include <exception>

Sessao* sessao = nullptr;

Sessao::Sessao()
    : TraBanco(BancoDeDados, db::TransactionParams::readOnlyCommitted()),
      qryConfig(TraBanco, QStringLiteral("SELECT * FROM CONFIGURACOES;"))
{
    sessao = this;
    // A server that stopped answering: the data layer connects again at the
    // next statement of any window, and the after-connect steps run again
    // as after a backup.
    connect(&BancoDeDados, &db::Database::connected, this, [this] {
        if (!db::isReconnecting(BancoDeDados))
            return;
        try {
            BancoDeDadosAfterConnect();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Selko: %s\n", e.what());
        }
    });
}

Sessao::~Sessao()
{
    // Freeing the session closes the settings row, rolls back TraBanco and
    // disconnects (the hooks' owners closed their own data sets first).
    qryConfig.close();
    BancoDeDados.close();
    if (sessao == this)
        sessao = nullptr;
}

void Sessao::AoConectarArquivo(Gancho gancho)
{
    m_aoConectarArquivo.push_back(std::move(gancho));
}

void Sessao::AoConectar(Gancho gancho)
{
    m_aoConectar.push_back(std::move(gancho));
}

void Sessao::AoDesconectar(Gancho gancho)
{
    m_aoDesconectar.push_back(std::move(gancho));
}

void Sessao::AoLiberarConexoes(Gancho gancho)
{
    m_aoLiberarConexoes.push_back(std::move(gancho));
}

void Sessao::AoIniciar(Gancho gancho)
{
    m_aoIniciar.push_back(std::move(gancho));
}

void Sessao::Conectar(const QString& connectionString)
{
    Desconectar();
    db::ConnectOptions options;
    const db::ConnectionString cs = db::ConnectionString::parse(connectionString);
    // The administrator's password is for the server; embedded access to a
    // local file needs none (and giving one would route it through a server).
    if (!cs.isEmbedded())
        options.password = settings::databasePassword();
    BancoDeDados.open(connectionString, options);
    BancoDeDadosAfterConnect();
}

void Sessao::Desconectar()
{
    for (const Gancho& g : m_aoDesconectar)
        g();
    qryConfig.close();
    BancoDeDados.close();
}

void Sessao::BancoDeDadosAfterConnect()
{
    for (const Gancho& g : m_aoConectarArquivo)
        g();
    db::Query relogio(TraBanco, QStringLiteral("SELECT CAST('NOW' AS TIMESTAMP) AS DATA_ATUAL FROM RDB$DATABASE"));
    relogio.open();
    DataAtual = relogio["DATA_ATUAL"].asDateTime();
    relogio.close();
    for (const Gancho& g : m_aoConectar)
        g();
    qryConfig.open();
}

void Sessao::LiberaConexoes()
{
    for (const Gancho& g : m_aoLiberarConexoes)
        g();
}

void Sessao::Iniciada()
{
    for (const Gancho& g : m_aoIniciar)
        g();
}

void Sessao::DefinePacienteAtual(LeitorPaciente leitor)
{
    m_pacienteAtual = std::move(leitor);
}

int Sessao::PacienteAtual() const
{
    return CampoPacienteAtual(QStringLiteral("PAC_COD__")).toInt();
}

QVariant Sessao::CampoPacienteAtual(const QString& field) const
{
    return m_pacienteAtual ? m_pacienteAtual(field) : QVariant();
}
