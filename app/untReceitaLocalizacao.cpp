#include "app/untReceitaLocalizacao.h"

#include "app/sessao/Sessao.h"
#include "app/untReceitas.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

TfrmReceitaLocalizacao* frmReceitaLocalizacao = nullptr;

TfrmReceitaLocalizacao::TfrmReceitaLocalizacao(QWidget* parent)
    : ui::Dialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      qryReceitas(sessao->TraBanco,
                  QStringLiteral("SELECT * FROM PACIENTES_RECEITAS WHERE PRC_PAC__ = :PACIENTE ORDER BY PRC_COD__ DESC")),
      dtsReceitas(qryReceitas)
{
    setObjectName(QStringLiteral("frmReceitaLocalizacao"));
    setWindowTitle(QStringLiteral("Receitas já Emitidas"));
    setFixedSize(720, 430);
    auto* layout = new QVBoxLayout(this);

    dtsReceitas.setColumns({
        {QStringLiteral("PRC_PAC_N"), QStringLiteral("Nome"), {}, Qt::AlignLeft | Qt::AlignTop},
        {QStringLiteral("PRC_REC__"), QStringLiteral("Item"), {}, Qt::AlignLeft | Qt::AlignTop},
    });
    grdReceitas = new QTableView(this);
    grdReceitas->setObjectName(QStringLiteral("grdReceitas"));
    ui::bindGridToQuery(grdReceitas, dtsReceitas);
    grdReceitas->setWordWrap(true);
    grdReceitas->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdReceitas->verticalHeader()->setDefaultSectionSize(60);
    grdReceitas->horizontalHeader()->resizeSection(0, 230);
    grdReceitas->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grdReceitas, 1);

    btnCarregar = new QPushButton(QStringLiteral("Carregar o Impresso Selecionado"), this);
    btnCarregar->setObjectName(QStringLiteral("btnCarregar"));
    btnCarregar->setMinimumHeight(36);
    layout->addWidget(btnCarregar);

    ui::connectClick(btnCarregar, this, &TfrmReceitaLocalizacao::btnCarregarClick);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

TfrmReceitaLocalizacao::~TfrmReceitaLocalizacao()
{
    if (frmReceitaLocalizacao == this)
        frmReceitaLocalizacao = nullptr;
}

void TfrmReceitaLocalizacao::btnCarregarClick()
{
    // Without a document in the list there is nothing to load.
    if (!qryReceitas.isOpen() || qryReceitas.isEmpty() || qryReceitas.recNo() < 0)
        return;
    // The editor belongs to the panel, which shows it once this list is gone.
    TfrmReceitas* editor = ui::createOnce(frmReceitas, parentWidget());
    // The editor shows the document as it reads it from the row it holds
    // (a text read here could be older, or gone with a removed document).
    editor->CodigoReceita = qryReceitas["PRC_COD__"].asInteger();
    editor->txtPara->setText(qryReceitas["PRC_PAC_N"].asString());
    done(1);
}
