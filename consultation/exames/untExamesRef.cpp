/*
 * A reference window that shows one of two views. For a built-in exam it shows the picture stored
 * as EXA_REF__ bytes in EXAMES, scaled into the whole window. For a custom exam it shows the
 * EXAMESP row with its EXAMESP_REF rows in a read-only grid, plus its observations. Both views
 * cover the full fixed-size client area and start hidden; MostraExame shows the picture label and
 * MostraExameP the panel, and neither hides the other. The three queries run on the session's
 * TraBanco and are rebound and reopened on each call. The destructor clears the global
 * frmExamesRef when it points to this window.
 */
#include "consultation/exames/untExamesRef.h"

#include "app/sessao/Sessao.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Grid.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

TfrmExamesRef* frmExamesRef = nullptr;

namespace {

// The picture is scaled into this fixed size with its proportions kept, so a 1100 × 600 picture is
// drawn at 852 × 465.
constexpr int Largura = 1117;
constexpr int Altura = 465;

// Every text field of the panel is display-only, so each is made non-editable here.
QLineEdit* campo(const char* nome, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    ui::setEditable(e, false);
    return e;
}

} // namespace

// Grid columns and headers for the EXAMESP_REF fields, in the order the grid shows them.
void ColunasReferenciasP(db::QueryModel& modelo)
{
    modelo.setColumns({{QStringLiteral("EXR_SEX__"), QStringLiteral("Sexo")},
                       {QStringLiteral("EXR_IDA_1"), QStringLiteral("Idade 01")},
                       {QStringLiteral("EXR_IDA_2"), QStringLiteral("Idade 02")},
                       {QStringLiteral("EXR_REF__"), QStringLiteral("Referencia")},
                       {QStringLiteral("EXR_VAL_1"), QStringLiteral("Valor 01")},
                       {QStringLiteral("EXR_VAL_2"), QStringLiteral("Valor 02")}});
}

// Both views are built here and left hidden. The reference query takes the exam code under the
// parameter name EXP_COD__ and filters on EXR_EXA__.
TfrmExamesRef::TfrmExamesRef(QWidget* parent)
    : ui::Dialog(parent),
      qryExames(sessao->TraBanco, QStringLiteral("SELECT EXA_REF__ FROM EXAMES WHERE EXA_COD__ = :EXA_COD__")),
      qryExamesP(sessao->TraBanco, QStringLiteral("SELECT * FROM EXAMESP WHERE EXP_COD__ = :EXP_COD__")),
      qryExamesPRef(sessao->TraBanco, QStringLiteral("SELECT * FROM EXAMESP_REF WHERE EXR_EXA__ = :EXP_COD__;")),
      dtsExamesPRef(qryExamesPRef)
{
    setObjectName(QStringLiteral("frmExamesRef"));
    setWindowTitle(QStringLiteral("Referências"));
    // A fixed border with the system menu only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(Largura, Altura);

    // Hidden until MostraExame runs; the white background shows around a picture whose proportions
    // differ from the window's.
    imgExames = new QLabel(this);
    imgExames->setObjectName(QStringLiteral("imgExames"));
    imgExames->setGeometry(0, 0, Largura, Altura);
    imgExames->setAlignment(Qt::AlignCenter);
    imgExames->setStyleSheet(QStringLiteral("background: white;"));
    imgExames->hide();

    pnlExamesP = new QFrame(this);
    pnlExamesP->setObjectName(QStringLiteral("pnlExamesP"));
    pnlExamesP->setGeometry(0, 0, Largura, Altura);
    auto* g = new QGridLayout(pnlExamesP);
    g->setContentsMargins(10, 10, 10, 10);
    g->setHorizontalSpacing(8);
    g->addWidget(new QLabel(QStringLiteral("Exame:"), pnlExamesP), 0, 0);
    txtNome = campo("txtNome", pnlExamesP);
    g->addWidget(txtNome, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Unidade:"), pnlExamesP), 0, 2);
    txtUnidade = campo("txtUnidade", pnlExamesP);
    txtUnidade->setFixedWidth(160);
    g->addWidget(txtUnidade, 0, 3);
    chkSexo = new QCheckBox(QStringLiteral("Varia com o Sexo"), pnlExamesP);
    chkSexo->setObjectName(QStringLiteral("chkSexo"));
    chkIdade = new QCheckBox(QStringLiteral("Varia com a Idade"), pnlExamesP);
    chkIdade->setObjectName(QStringLiteral("chkIdade"));
    // Clicks pass through and focus never reaches these boxes, so only MostraExameP changes their
    // state, while they keep their normal look.
    for (QCheckBox* c : {chkSexo, chkIdade}) {
        // Shown, never changed here.
        c->setAttribute(Qt::WA_TransparentForMouseEvents);
        c->setFocusPolicy(Qt::NoFocus);
    }
    g->addWidget(chkSexo, 0, 4);
    g->addWidget(chkIdade, 0, 5);
    grdReferencias = new QTableView(pnlExamesP);
    grdReferencias->setObjectName(QStringLiteral("grdReferencias"));
    ColunasReferenciasP(dtsExamesPRef);
    ui::setupReadOnlyGrid(grdReferencias, &dtsExamesPRef);
    grdReferencias->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    g->addWidget(grdReferencias, 1, 0, 1, 6);
    g->addWidget(new QLabel(QStringLiteral("Observações do Exame"), pnlExamesP), 2, 0, 1, 6);
    memOBS = new ui::Memo(pnlExamesP);
    memOBS->setObjectName(QStringLiteral("memOBS"));
    memOBS->setReadOnly(true);
    ui::setFieldColor(memOBS, ui::corInaAtiva());
    memOBS->setFixedHeight(110);
    g->addWidget(memOBS, 3, 0, 1, 6);
    // The name field's column and the grid's row take the spare room.
    g->setColumnStretch(1, 1);
    g->setRowStretch(1, 1);
    pnlExamesP->hide();
}

TfrmExamesRef::~TfrmExamesRef()
{
    // The global is cleared only when it refers to this window, so destroying some other instance
    // leaves it set.
    if (frmExamesRef == this)
        frmExamesRef = nullptr;
}

void TfrmExamesRef::MostraExame(int Codigo)
{
    // The query is closed before the new code is bound and then reopened, so it runs again for
    // that code.
    qryExames.close();
    qryExames.setParam(QStringLiteral("EXA_COD__"), Codigo);
    qryExames.open();
    // No row, or bytes that do not decode, give a null image and then an empty pixmap, which
    // leaves the label blank.
    const QImage figura = qryExames.isEmpty() ? QImage()
                                              : QImage::fromData(qryExames[QStringLiteral("EXA_REF__")].asBytes());
    // The whole picture in the window, its proportions kept.
    imgExames->setPixmap(figura.isNull() ? QPixmap()
                                         : QPixmap::fromImage(figura.scaled(imgExames->size(), Qt::KeepAspectRatio,
                                                                            Qt::SmoothTransformation)));
    imgExames->show();
}

void TfrmExamesRef::MostraExameP(int Codigo)
{
    qryExamesP.close();
    qryExamesP.setParam(QStringLiteral("EXP_COD__"), Codigo);
    qryExamesP.open();
    const bool tem = !qryExamesP.isEmpty();
    txtNome->setText(tem ? qryExamesP[QStringLiteral("EXP_NOM__")].asString() : QString());
    txtUnidade->setText(tem ? qryExamesP[QStringLiteral("EXP_UNI__")].asString() : QString());
    // Checked only for a non-null 0, the "varies" value of EXP_SEX__; null or 1 leaves the box
    // unchecked. The age box below follows the same rule.
    chkSexo->setChecked(tem && !qryExamesP[QStringLiteral("EXP_SEX__")].isNull()
                        && qryExamesP[QStringLiteral("EXP_SEX__")].asInteger() == 0);
    chkIdade->setChecked(tem && !qryExamesP[QStringLiteral("EXP_IDA__")].isNull()
                         && qryExamesP[QStringLiteral("EXP_IDA__")].asInteger() == 0);
    memOBS->setText(tem ? qryExamesP[QStringLiteral("EXP_OBS__")].asString() : QString());
    qryExamesPRef.close();
    // When there is no EXAMESP row, the reference query is bound to code 0.
    qryExamesPRef.setParam(QStringLiteral("EXP_COD__"), tem ? qryExamesP[QStringLiteral("EXP_COD__")].asInteger() : 0);
    qryExamesPRef.open();
    pnlExamesP->show();
}
