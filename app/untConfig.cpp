#include "app/untConfig.h"

#include "app/paciente/untFotoEscolha.h"
#include "app/untHelpGrupos.h"
#include "consultation/plano/VistaPlano.h"
#include "app/sessao/Sessao.h"
#include "app/paciente/untPaciente.h"
#include "calc/untFuncoes.h"
#include "consultation/plano/untMontaPlano.h"
#include "consultation/exames/untNovoExame.h"
#include "db/DeliveredData.h"
#include "platform/db/RowLock.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

TfrmConfig* frmConfig = nullptr;

// The resource of the delivered settings row lives in the program's library:
// initialised by name (outside any namespace) so the linker keeps it.
static void iniciaRecursoConfiguracoes()
{
    Q_INIT_RESOURCE(configuracoes);
}

// "BM", file of 58 bytes, pixels at 54; a 40-byte header of 1 x 1 pixel,
// one plane, 24 bits, no compression, 4 bytes of pixels; one white pixel
// and the padding of its row.
const QByteArray TfrmConfig::LogoVazio = QByteArray::fromHex(
    "424d3a000000000000003600000028000000010000000100000001001800000000000400000000000000000000000000000000000000"
    "ffffff00");

namespace {

const QString kChave = ChavePrograma; // "SOFTWARE\Selko\Selko10"
const QStringList kBuscas = {QStringLiteral("COMECANDO COM"), QStringLiteral("CONTENDO")};

// The columns of the settings row, in the order of the update and insert.
const char* const kRefeicoes[] = {"CON_CAF__", "CON_EXT_1", "CON_COL__", "CON_EXT_2", "CON_ALM__", "CON_EXT_3", "CON_LAN__",
                                  "CON_EXT_4", "CON_JAN__", "CON_EXT_5", "CON_CEI__", "CON_EXT_6", "CON_EXT__", "CON_EXT_7"};

QString coluna(const char* prefixo, int n, const char* modulo)
{
    return QString::fromLatin1(prefixo).arg(n) + QLatin1String(modulo);
}

// The settings row delivered with the database (db/data/CONFIGURACOES.csv,
// compiled in): what a new row starts with on a database whose table is
// empty, since the group names are required.
QHash<QString, QString> configuracaoEntregue()
{
    iniciaRecursoConfiguracoes();
    QHash<QString, QString> r;
    const dbbuild::CsvTable csv = dbbuild::readCsv(QStringLiteral(":/dados/CONFIGURACOES.csv"));
    if (!csv.rows.isEmpty())
        for (int i = 0; i < csv.header.size(); ++i)
            r.insert(csv.header[i].trimmed().toUpper(), csv.rows.first().value(i));
    return r;
}

} // namespace

TfrmConfig::TfrmConfig(QWidget* parent)
    : ui::Dialog(parent),
      TransacaoG(sessao->BancoDeDados),
      qryConfig(TransacaoG, QStringLiteral("SELECT * FROM CONFIGURACOES")),
      qryPlanos(TransacaoG, ListaPlanosSql()),
      qryExames(TransacaoG, QStringLiteral("SELECT * FROM EXAMES ORDER BY EXA_COD__")),
      qryExamesP(TransacaoG, QStringLiteral("SELECT * FROM EXAMESP ORDER BY EXP_COD__")),
      qryExamesPRef(TransacaoG, QStringLiteral("SELECT * FROM EXAMESP_REF WHERE EXR_EXA__ = :EXP_COD__ ORDER BY EXR_COD__;")),
      dtsPlanos(qryPlanos),
      dtsExames(qryExames),
      dtsExamesP(qryExamesP),
      dtsExamesPRef(qryExamesPRef)
{
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("Configurações Gerais"));
    // No system menu: the window's own buttons close it, "Fechar" only
    // while browsing.
    setCloseBox(false);
    setCloseGuard([this] { return !m_editando; });
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowSystemMenuHint, false);
    // Work still pending when the window goes (removals) is kept.
    TransacaoG.setCommitOnDestroy(true);
    MontaTela();
    setFixedSize(900, 550);
    ui::installEnterAsTab(this);

    ui::connectClick(btnAlterar, this, &TfrmConfig::btnAlterarClick);
    ui::connectClick(btnConfirmar, this, &TfrmConfig::btnConfirmarClick);
    ui::connectClick(btnCancelar, this, &TfrmConfig::btnCancelarClick);
    ui::connectClick(btnFechar, this, &TfrmConfig::btnFecharClick);
    ui::connectClick(btnAdicionaFoto, this, &TfrmConfig::btnAdicionaFotoClick);
    ui::connectClick(btnRemoveFoto, this, &TfrmConfig::btnRemoveFotoClick);
    ui::connectClick(btnManutencaoPlanos, this, &TfrmConfig::btnManutencaoPlanosClick);
    ui::connectClick(btnRemovePlano, this, &TfrmConfig::btnRemovePlanoClick);
    ui::connectClick(btnAdicionaExame, this, &TfrmConfig::btnAdicionaExameClick);
    ui::connectClick(btnRemoveExame, this, &TfrmConfig::btnRemoveExameClick);
    for (QPushButton* b : btnHelpGrupos)
        connect(b, &QPushButton::clicked, this, ui::guarded([this, b] { btnHelpGrupoClick(ui::tag(b)); }));
    // The ranges follow the custom exam chosen.
    connect(&qryExamesP, &db::Query::currentChanged, this, [this](int) { ui::runGuarded([this] { AbreReferenciasP(); }); });

    // Creation: the data, the database location, the logo; browsing.
    AbreDados();
    txtCaminhoBD->setText(LeValorChave(kChave, QStringLiteral("CaminhoBD")));
    MudaEstadoCampos(false);
    // The plan-template editor it opens names meals and groups from this
    // window's settings query.
    TfrmMontaPlano::ConfiguracoesDoChamador = &qryConfig;
}

TfrmConfig::~TfrmConfig()
{
    if (TfrmMontaPlano::ConfiguracoesDoChamador == &qryConfig)
        TfrmMontaPlano::ConfiguracoesDoChamador = nullptr;
    if (frmConfig == this)
        frmConfig = nullptr;
}

QList<TfrmConfig::CampoTexto> TfrmConfig::CamposTexto() const
{
    QList<CampoTexto> c{{"CON_CLI__", txtClinica}, {"CON_MED__", txtMedico}, {"CON_EMA_R", txtEmail}};
    for (int i = 0; i < 14; ++i)
        c.append({kRefeicoes[i], txtRefeicoes[i]});
    static QList<QByteArray> nomes;
    if (nomes.isEmpty()) {
        for (const char* m : {"A", "P"}) {
            for (int n = 1; n <= 8; ++n)
                nomes << QStringLiteral("CON_G%1_%2").arg(n, 2, 10, QLatin1Char('0')).arg(QLatin1String(m)).toLatin1();
            for (int n = 1; n <= 8; ++n)
                nomes << coluna("CON_GA%1_", n, m).toLatin1();
        }
    }
    for (int i = 0; i < 8; ++i)
        c.append({nomes[i].constData(), txtGruposA[i]});
    for (int i = 0; i < 8; ++i)
        c.append({nomes[8 + i].constData(), txtGruposCurtosA[i]});
    for (int i = 0; i < 8; ++i)
        c.append({nomes[16 + i].constData(), txtGruposP[i]});
    for (int i = 0; i < 8; ++i)
        c.append({nomes[24 + i].constData(), txtGruposCurtosP[i]});
    return c;
}

QList<QWidget*> TfrmConfig::CamposEditaveis() const
{
    QList<QWidget*> w{txtCabecalho, txtRodape, txtCaminhoBD, txtObsPlano};
    for (const CampoTexto& c : CamposTexto())
        w << c.campo;
    return w;
}

// ===========================================================================
// Data
// ===========================================================================

void TfrmConfig::AbreDados()
{
    qryConfig.close();
    qryConfig.open();
    MostraDados();
    AbrePlanos();
    AbreExames();
    AbreExamesP();
}

void TfrmConfig::AbrePlanos()
{
    qryPlanos.close();
    qryPlanos.open();
}

void TfrmConfig::AbreExames()
{
    qryExames.close();
    qryExames.open();
}

void TfrmConfig::AbreExamesP()
{
    qryExamesP.close();
    qryExamesP.open();
    AbreReferenciasP();
}

void TfrmConfig::AbreReferenciasP()
{
    qryExamesPRef.close();
    qryExamesPRef.setParam(QStringLiteral("EXP_COD__"), qryExamesP.isOpen() && !qryExamesP.isEmpty()
                                                             ? qryExamesP[QStringLiteral("EXP_COD__")].asInteger()
                                                             : 0);
    qryExamesPRef.open();
}

void TfrmConfig::MostraDados()
{
    const bool tem = !qryConfig.isEmpty();
    auto texto = [&](const QString& c) { return tem ? qryConfig[c].asString() : QString(); };
    txtFoto->setBytes(tem ? qryConfig[QStringLiteral("CON_LOG__")].asBytes() : QByteArray());
    txtCabecalho->setText(texto(QStringLiteral("CON_CAB__")));
    txtRodape->setText(texto(QStringLiteral("CON_ROD__")));
    radCor->button(tem && qryConfig[QStringLiteral("CON_COR_R")].asInteger() == 1 ? 1 : 0)->setChecked(true);
    for (const CampoTexto& c : CamposTexto()) {
        c.campo->setText(texto(QString::fromLatin1(c.coluna)));
        c.campo->setCursorPosition(0);
    }
    txtObsPlano->setText(texto(QStringLiteral("CON_OBS_P")));
    radBusca->button(texto(QStringLiteral("CON_CON_I")) == kBuscas[1] ? 1 : 0)->setChecked(true);
}

// ===========================================================================
// States
// ===========================================================================

void TfrmConfig::MudaEstadoCampos(bool Editando)
{
    m_editando = Editando;
    const QColor cor = Editando ? sessao->CorAtiva1 : sessao->CorInaAtiva;
    for (QWidget* w : CamposEditaveis()) {
        ui::setReadOnly(w, !Editando);
        ui::setFieldColor(w, cor);
    }
    for (QButtonGroup* g : {radCor, radBusca})
        for (QAbstractButton* b : g->buttons())
            b->setEnabled(Editando);
    dtsExames.setEditing(Editando);
    btnAlterar->setEnabled(!Editando);
    btnFechar->setEnabled(!Editando);
    btnConfirmar->setEnabled(Editando);
    btnCancelar->setEnabled(Editando);
    btnAdicionaFoto->setEnabled(Editando);
    btnRemoveFoto->setEnabled(Editando);
}

void TfrmConfig::btnAlterarClick()
{
    if (!btnAlterar->isEnabled())
        return;
    m_novo = qryConfig.isEmpty();
    if (!m_novo) {
        // The row is held from here on: the edit starts from the latest
        // stored values and no other workstation changes them meanwhile.
        const int codigo = qryConfig[QStringLiteral("CON_COD__")].asInteger();
        if (!Edicao.take(TransacaoG, QStringLiteral("CONFIGURACOES"), {{QStringLiteral("CON_COD__"), codigo}}, ColunasGravadas())) {
            qryConfig.close();
            qryConfig.open();
            m_novo = qryConfig.isEmpty();
        } else {
            qryConfig.close();
            qryConfig.open();
        }
        MostraDados();
        // What "Confirmar" needs of the row, kept: after a lost connection
        // the query is closed.
        m_codigo = m_novo ? 0 : qryConfig[QStringLiteral("CON_COD__")].asInteger();
        m_tipoC = m_novo ? QVariant() : qryConfig[QStringLiteral("CON_TIP_C")].value();
    }
    if (m_novo) {
        // A new row begins with the delivered names.
        const QHash<QString, QString> entregue = configuracaoEntregue();
        for (const CampoTexto& c : CamposTexto())
            if (c.campo->text().isEmpty())
                c.campo->setText(entregue.value(QString::fromLatin1(c.coluna)));
        radBusca->button(0)->setChecked(true);
    }
    MudaEstadoCampos(true);
    PageControl1->setCurrentIndex(0);
    txtCabecalho->setFocus();
}

QStringList TfrmConfig::ColunasGravadas() const
{
    QStringList colunas{QStringLiteral("CON_CAB__"), QStringLiteral("CON_ROD__"), QStringLiteral("CON_LOG__"),
                        QStringLiteral("CON_COR_R"), QStringLiteral("CON_OBS_P"), QStringLiteral("CON_CON_I"),
                        QStringLiteral("CON_TIP_C")};
    for (const CampoTexto& c : CamposTexto())
        colunas << QString::fromLatin1(c.coluna);
    return colunas;
}

void TfrmConfig::GravaConfiguracao(const QByteArray& Logo)
{
    const QStringList colunas = ColunasGravadas();
    QStringList sets, params;
    for (const QString& c : colunas) {
        sets << c + QStringLiteral(" = :") + c;
        params << QLatin1Char(':') + c;
    }
    db::Query q(TransacaoG,
                m_novo ? QStringLiteral("INSERT INTO CONFIGURACOES (%1) VALUES (%2)").arg(colunas.join(QStringLiteral(", ")),
                                                                                        params.join(QStringLiteral(", ")))
                       : QStringLiteral("UPDATE CONFIGURACOES SET %1 WHERE CON_COD__ = :CON_COD__").arg(sets.join(QStringLiteral(", "))));
    q.setParam(QStringLiteral("CON_CAB__"), txtCabecalho->text());
    q.setParam(QStringLiteral("CON_ROD__"), txtRodape->text());
    q.setParam(QStringLiteral("CON_LOG__"), Logo.isEmpty() ? QVariant() : QVariant(Logo));
    q.setParam(QStringLiteral("CON_COR_R"), radCor->checkedId());
    q.setParam(QStringLiteral("CON_OBS_P"), txtObsPlano->text());
    q.setParam(QStringLiteral("CON_CON_I"), kBuscas[std::max(0, radBusca->checkedId())]);
    // No control edits it: written back as stored.
    q.setParam(QStringLiteral("CON_TIP_C"), m_novo ? QVariant() : m_tipoC);
    for (const CampoTexto& c : CamposTexto())
        q.setParam(QString::fromLatin1(c.coluna), c.campo->text());
    if (!m_novo)
        q.setParam(QStringLiteral("CON_COD__"), m_codigo);
    q.exec();
}

void TfrmConfig::btnConfirmarClick()
{
    if (!btnConfirmar->isEnabled())
        return;
    // After a lost connection: the row held again and checked first; a
    // change of another workstation meanwhile refuses, the edit goes on.
    if (!m_novo)
        Edicao.check();
    ui::commitGridEdit(grdExames);
    // The logo as it was loaded, or, without one, the white placeholder:
    // the reports always find a picture.
    QByteArray logo = txtFoto->bytes();
    if (logo.isEmpty())
        logo = LogoVazio;
    GravaConfiguracao(logo);
    // The "EXIBIR" changes were written as they were made, in TransacaoG.
    TransacaoG.commit();
    Edicao.release();
    // The location is stored once the settings are: a failed save changes nothing.
    GravaValorChave(kChave, true, QStringLiteral("CaminhoBD"), txtCaminhoBD->text().trimmed());
    txtCaminhoBD->setText(txtCaminhoBD->text().trimmed());
    m_novo = false;
    AbreDados();
    MudaEstadoCampos(false);
    ui::informacao(QStringLiteral("Feche a abra o programa para que as alterções tenham efeito."));
}

void TfrmConfig::btnCancelarClick()
{
    if (!btnCancelar->isEnabled())
        return;
    // Also undoes the removals not yet committed.
    Edicao.release();
    TransacaoG.rollback();
    m_novo = false;
    AbreDados();
    txtCaminhoBD->setText(LeValorChave(kChave, QStringLiteral("CaminhoBD")));
    MudaEstadoCampos(false);
}

void TfrmConfig::btnFecharClick()
{
    if (m_editando)
        return;
    done(QDialog::Accepted);
}

void TfrmConfig::done(int result)
{
    // Removals made while browsing are kept when the window closes.
    if (!m_editando && TransacaoG.inTransaction())
        ui::runGuarded([this] { TransacaoG.commit(); });
    ui::Dialog::done(result);
}

// ===========================================================================
// Logo
// ===========================================================================

void TfrmConfig::btnAdicionaFotoClick()
{
    if (!m_editando)
        return;
    const QString arquivo = EscolheArquivoImagem(this, m_pastaImagens);
    if (arquivo.isEmpty())
        return;
    QByteArray bytes;
    QString erro;
    if (LeArquivoFoto(arquivo, &bytes, &erro))
        txtFoto->setBytes(bytes);
    else
        ui::informacao(erro, this);
}

void TfrmConfig::btnRemoveFotoClick()
{
    if (m_editando)
        txtFoto->limpa();
}

// ===========================================================================
// Plan templates and custom exams
// ===========================================================================

void TfrmConfig::btnManutencaoPlanosClick()
{
    if (m_editando) {
        ui::informacao(QStringLiteral("Antes de Criar ou Alterar os Planos, Confirme ou Cancele as alterações em andamento."));
        return;
    }
    // Removals still pending would meet the editor's own transaction as a
    // record in use: they are kept first, as closing this window would.
    if (TransacaoG.inTransaction())
        TransacaoG.commit();
    AbreDados();
    ui::showModalOnce(frmMontaPlano, this);
    AbrePlanos();
}

void TfrmConfig::btnRemovePlanoClick()
{
    if (!qryPlanos.isOpen() || qryPlanos.isEmpty())
        return;
    if (!ui::confirmacao(QStringLiteral("Deseja realmente excluir o Plano Selecionado?")))
        return;
    db::Query::execute(TransacaoG, QStringLiteral("DELETE FROM PLANOS WHERE PLA_COD__ = :PLA_COD__"),
                       {{QStringLiteral("PLA_COD__"), qryPlanos[QStringLiteral("PLA_COD__")].asInteger()}});
    AbrePlanos();
}

void TfrmConfig::btnAdicionaExameClick()
{
    if (m_editando) {
        ui::informacao(QStringLiteral("Antes de Criar novos Exames, Confirme ou Cancele as alterações em andamento."));
        return;
    }
    ui::showModalOnce(frmNovoExame, this);
    AbreExamesP();
}

void TfrmConfig::btnRemoveExameClick()
{
    if (!qryExamesP.isOpen() || qryExamesP.isEmpty())
        return;
    if (m_editando) {
        ui::informacao(QStringLiteral("Antes de Excluir um Exame, Confirme ou Cancele as alterações em andamento."));
        return;
    }
    if (!ui::confirmacao(QStringLiteral("Tem certeza de que deseja excluir o exame selecionado.\n"
                                        "LEMBRE-SE QUE ESSE EXAME SERÁ EXCLUIDO DE TODOS OS PACIENTES.")))
        return;
    // Its ranges and the patients' values go with it (the database's cascade).
    db::Query::execute(TransacaoG, QStringLiteral("DELETE FROM EXAMESP WHERE EXP_COD__ = :EXP_COD__"),
                       {{QStringLiteral("EXP_COD__"), qryExamesP[QStringLiteral("EXP_COD__")].asInteger()}});
    AbreExamesP();
}

void TfrmConfig::btnHelpGrupoClick(int Grupo)
{
    ui::showModalOnce(frmHelpGrupos, this, [Grupo](TfrmHelpGrupos& h) { h.MostraGrupo(Grupo); });
}
