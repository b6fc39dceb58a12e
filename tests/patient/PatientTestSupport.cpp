/*
 * Sets up the patient tests' environment. inicia builds a test panel with the given patients and
 * requires its database to be connected. abrePaciente creates the patient window once and selects
 * a code. valor, conta and executa each run one statement in a committed transaction on a second
 * connection, opened lazily. TearDown releases everything in reverse: window, pending deletes,
 * second connection, then panel.
 */
#include "PatientTestSupport.h"

#include "app/untMenu.h"
#include "app/paciente/untPaciente.h"
#include "platform/ui/Windows.h"

#include <QBuffer>
#include <QPainter>

namespace pactest {

void Ambiente::TearDown()
{
    // The window goes first and pending deletes are flushed before the connection and panel are
    // reset, so nothing still using them outlives them.
    delete frmPaciente;
    ui::processDeferredDeletes();
    m_conexao.reset();
    painel.reset();
}

void Ambiente::inicia(const QList<apptest::Paciente>& pacientes)
{
    painel = std::make_unique<apptest::PainelTeste>(pacientes);
    ASSERT_TRUE(painel->menu()->BancoDeDados.isConnected());
}

TfrmPaciente* Ambiente::abrePaciente(int codigo)
{
    TfrmPaciente* w = ui::createOnce(frmPaciente, painel->menu());
    w->Selecionar(codigo);
    return w;
}

db::Database& Ambiente::conexao()
{
    // Opened on first use from the panel's database, so inicia must have run before any valor,
    // conta or executa.
    if (!m_conexao)
        m_conexao = painel->banco().connect();
    return *m_conexao;
}

QVariant Ambiente::valor(const QString& sql, const QList<QPair<QString, QVariant>>& params)
{
    db::Transaction tr(conexao());
    const QVariant v = db::Query::scalar(tr, sql, params);
    tr.commit();
    return v;
}

int Ambiente::conta(const QString& sql, const QList<QPair<QString, QVariant>>& params)
{
    // A NULL result or no row converts to 0.
    return valor(sql, params).toInt();
}

void Ambiente::executa(const QString& sql, const QList<QPair<QString, QVariant>>& params)
{
    db::Transaction tr(conexao());
    db::Query::execute(tr, sql, params);
    tr.commit();
}

QList<apptest::Paciente> pacientesPadrao()
{
    // Codes 12 and 112 and the name holding "12" let the search tests tell an exact code match
    // from a name match.
    return {
        {1, "SILVIA REGINA", "FEMININO", QDate(1980, 5, 10), "(11) 1234-5678"},
        {2, "SAMUEL COSTA", "MASCULINO", QDate(2015, 1, 1), ""},
        {12, "BRUNO", "MASCULINO", QDate(1990, 12, 31), ""},
        {112, "CARLOS", "MASCULINO", QDate(1970, 1, 1), ""},
        {40, "MARIA 12 DE SOUZA", "FEMININO", QDate(1985, 3, 3), ""},
    };
}

QByteArray imagemDeTeste(const char* formato, QColor cor, QSize tamanho)
{
    QImage img(tamanho, QImage::Format_RGB32);
    img.fill(cor);
    {
        QPainter p(&img);
        // A white block at (4,4), half the picture's size (32x24 for 64x48), keeps the image from
        // being one flat colour. The painter's scope ends before saving.
        p.fillRect(QRect(4, 4, tamanho.width() / 2, tamanho.height() / 2), Qt::white);
    }
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato);
    return bytes;
}

} // namespace pactest
