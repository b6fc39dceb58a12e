/*
 * Runs the webcam capture dialog. A frame source comes from FabricaFonte when it is set, or else
 * from CriaCameraSistema, which wraps a camera module loaded at run time. The source sends frames
 * as signals, and the dialog keeps the latest one, draws it in the preview and can freeze it.
 * Conectar must succeed before the dialog is shown: it creates the source, connects its Quadro and
 * Falha signals and starts the preview. Accepting encodes the kept frame as BMP bytes in memory
 * and hands them to the open patient window's picture. Ending through done, an accepted close or
 * destruction disconnects the source.
 */
#include "app/paciente/untFotoCaptura.h"

#include "app/camera/CameraQt.h"
#include "app/paciente/untPaciente.h"
#include "platform/os/System.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Messages.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibrary>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

// Global instance pointer. The destructor resets it to null only when it points at the window
// being destroyed, so it never keeps pointing at a deleted window.
TfrmFotoCaptura* frmFotoCaptura = nullptr;
// Empty by default, in which case Conectar falls back to CriaCameraSistema. A test assigns its own
// factory before calling Conectar.
std::function<std::unique_ptr<FonteCamera>()> TfrmFotoCaptura::FabricaFonte;

namespace {

// ---- The first video input through Qt Multimedia ------------------------------------

// The module of the camera (app/camera/CameraQt.h), beside the program or
// under the installation prefix; loaded once and kept.
CriaCameraModulo moduloCamera(QString* erro)
{
    // Both statics live for the whole run. Once the factory is found, or once a failure message is
    // recorded, every later call returns that same outcome without searching again, so a failed
    // search is not retried in the same run.
    static CriaCameraModulo cria = nullptr;
    static QString falhou;
    if (cria || !falhou.isEmpty()) {
        *erro = falhou;
        return cria;
    }
    // Two places are tried in order: beside the program, then under ../lib relative to it. The
    // first file that exists and exports the factory wins.
    const QString pasta = os::programFolder();
    QStringList tentativas;
    for (const QString& arquivo : {pasta + QStringLiteral("selko-camera.so"),
                                   pasta + QStringLiteral("../lib/selko/selko-camera.so")}) {
        if (!QFileInfo::exists(arquivo))
            continue;
        QLibrary modulo(arquivo);
        // Only the exported factory symbol is resolved. The QLibrary object going out of scope
        // does not unload the library, so the returned function pointer stays usable.
        cria = reinterpret_cast<CriaCameraModulo>(modulo.resolve("selko_camera_cria"));
        if (cria)
            return cria;
        // The loader's message is kept for each file that exists but cannot be used, so the final
        // text lists every attempt separated by semicolons. When no file exists at all, a fixed
        // "module not found" text is used instead.
        tentativas << modulo.errorString();
    }
    falhou = QStringLiteral("Impossível Continuar. Não foi possível iniciar a câmera: ")
             + (tentativas.isEmpty() ? QStringLiteral("o módulo selko-camera não foi encontrado.") : tentativas.join(QStringLiteral("; ")));
    *erro = falhou;
    return nullptr;
}

// Adapts the module's camera object to FonteCamera by turning the module's frame and failure
// callbacks into this object's Quadro and Falha signals.
class CameraSistema : public FonteCamera {
public:
    bool Conectar(QString* erro) override
    {
        // The module camera is created on the first Conectar only, with the preview rate
        // QuadrosPorSegundo. Later calls reconnect the same object, and a false result leaves it
        // in place for a retry.
        if (!m_camera) {
            const CriaCameraModulo cria = moduloCamera(erro);
            if (!cria)
                return false;
            m_camera.reset(cria(TfrmFotoCaptura::QuadrosPorSegundo));
            m_camera->quadro = [this](const QImage& q) { emit Quadro(q); };
            m_camera->falha = [this](const QString& texto) { emit Falha(texto); };
        }
        return m_camera->Conectar(erro);
    }

    void Desconectar() override
    {
        if (m_camera)
            m_camera->Desconectar();
    }

    void IniciaPreview() override
    {
        if (m_camera)
            m_camera->Ativa(true);
    }
    void ParaPreview() override
    {
        if (m_camera)
            m_camera->Ativa(false);
    }
    // False when no module camera was ever created.
    bool Conectada() const override { return m_camera && m_camera->Conectada(); }

    ~CameraSistema() override { m_camera.reset(); }

private:
    std::unique_ptr<CameraModulo> m_camera;
};

// Draws the 40×40 icons of the two buttons: false gives a camera body with a lens, true gives a
// green check mark.
QIcon iconeCamera(bool aceitar)
{
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (!aceitar) {
        p.setPen(QPen(QColor(40, 40, 40), 2));
        p.setBrush(QColor(70, 90, 120));
        p.drawRoundedRect(QRectF(3, 11, 34, 24), 4, 4);
        p.drawRect(QRectF(12, 6, 12, 5));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(20, 23), 7, 7);
        p.setBrush(QColor(70, 90, 120));
        p.drawEllipse(QPointF(20, 23), 3.5, 3.5);
    } else {
        p.setPen(QPen(QColor(30, 140, 60), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(7, 21), QPointF(16, 30), QPointF(33, 10)}));
    }
    return QIcon(pm);
}

} // namespace

std::unique_ptr<FonteCamera> CriaCameraSistema()
{
    return std::make_unique<CameraSistema>();
}

// ---- The window ----------------------------------------------------------------------

TfrmFotoCaptura::TfrmFotoCaptura(QWidget* parent)
    : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("frmFotoCaptura"));
    setWindowTitle(QStringLiteral("Captura da Foto pela Webcam"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 8, 0);
    imgPreview = new QLabel(this);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    // Initial 640×480 area, kept until the first frame arrives and NovoQuadro resizes it to the
    // frame's own size.
    imgPreview->setFixedSize(640, 480);
    imgPreview->setAlignment(Qt::AlignCenter);
    imgPreview->setStyleSheet(QStringLiteral("background: black;"));
    outer->addWidget(imgPreview, 0, Qt::AlignTop | Qt::AlignLeft);

    auto* botoes = new QVBoxLayout;
    btnTiraFoto = new QPushButton(this);
    btnTiraFoto->setObjectName(QStringLiteral("btnTiraFoto"));
    // Checkable so the button stays down while the frame is frozen. btnTiraFotoClick sets the
    // checked state itself so it always matches m_congelada.
    btnTiraFoto->setCheckable(true);
    btnTiraFoto->setIcon(iconeCamera(false));
    btnTiraFoto->setIconSize(QSize(40, 40));
    btnTiraFoto->setToolTip(QStringLiteral("Clique para tirar a Foto"));
    btnUsaFoto = new QPushButton(this);
    btnUsaFoto->setObjectName(QStringLiteral("btnUsaFoto"));
    btnUsaFoto->setIcon(iconeCamera(true));
    btnUsaFoto->setIconSize(QSize(40, 40));
    btnUsaFoto->setToolTip(QStringLiteral("Clique para usar essa foto no Cadastro"));
    // Neither button is default or auto-default, so Enter never triggers a capture or an accept.
    for (QPushButton* b : {btnTiraFoto, btnUsaFoto}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setFixedSize(56, 56);
        botoes->addWidget(b);
    }
    botoes->addStretch(1);
    outer->addLayout(botoes);

    ui::connectClick(btnTiraFoto, this, &TfrmFotoCaptura::btnTiraFotoClick);
    ui::connectClick(btnUsaFoto, this, &TfrmFotoCaptura::btnUsaFotoClick);
}

// Disconnects again in case the window is destroyed without passing through done.
TfrmFotoCaptura::~TfrmFotoCaptura()
{
    if (m_fonte)
        m_fonte->Desconectar();
    if (frmFotoCaptura == this)
        frmFotoCaptura = nullptr;
}

bool TfrmFotoCaptura::Conectar()
{
    // A fresh source is created on each call and replaces any earlier one.
    m_fonte = FabricaFonte ? FabricaFonte() : CriaCameraSistema();
    QString erro;
    bool ok = false;
    // An exception from the source takes the same path as a false return, with its text appended
    // to the message.
    try {
        ok = m_fonte && m_fonte->Conectar(&erro);
    } catch (const std::exception& e) {
        ok = false;
        erro = QStringLiteral("Impossível Continuar. Não foi possível conectar à câmera: ") + QString::fromUtf8(e.what());
    }
    // On failure the source is disconnected and dropped. The message is parented to the caller's
    // window because this dialog is then never shown.
    if (!ok) {
        if (m_fonte)
            m_fonte->Desconectar();
        m_fonte.reset();
        ui::informacao(erro.isEmpty() ? QStringLiteral("Impossível Continuar. Não foi possível conectar à câmera.") : erro,
                       parentWidget());
        return false;
    }
    // Signals are connected only after a successful connection, so a failed attempt never delivers
    // frames to the dialog.
    connect(m_fonte.get(), &FonteCamera::Quadro, this, [this](const QImage& q) { NovoQuadro(q); });
    connect(m_fonte.get(), &FonteCamera::Falha, this, ui::guarded([this](const QString& m) { FalhaCamera(m); }));
    m_fonte->IniciaPreview();
    return true;
}

void TfrmFotoCaptura::NovoQuadro(const QImage& quadro)
{
    // While frozen, incoming frames are dropped so m_quadro keeps the captured one. Null frames
    // are ignored in both states.
    if (m_congelada || quadro.isNull())
        return;
    m_quadro = quadro;
    if (!m_tamanhoAjustado) {
        // The preview takes the frame's own size (20 to 1000 pixels each way).
        m_tamanhoAjustado = true;
        // Example: a 1280×720 frame gives a 1000×720 preview (width capped at 1000), and a 16×16
        // frame gives 20×20. This happens once per window.
        const QSize tamanho = quadro.size().boundedTo(QSize(1000, 1000)).expandedTo(QSize(20, 20));
        imgPreview->setFixedSize(tamanho);
        adjustSize();
    }
    MostraQuadro();
}

void TfrmFotoCaptura::MostraQuadro()
{
    if (m_quadro.isNull())
        return;
    // Drawn as it is when the sizes match exactly, otherwise scaled to the preview keeping
    // proportions. For example, 1280×720 into 1000×720 becomes 1000×562.
    imgPreview->setPixmap(QPixmap::fromImage(m_quadro.size() == imgPreview->size()
                                                 ? m_quadro
                                                 : m_quadro.scaled(imgPreview->size(), Qt::KeepAspectRatio)));
}

// Toggles between live and frozen. Freezing stops the source's preview and redraws the kept frame.
// Going live restarts the preview, and the next frame replaces the kept one.
void TfrmFotoCaptura::btnTiraFotoClick()
{
    if (!m_congelada) {
        // Freeze the current frame.
        m_congelada = true;
        btnTiraFoto->setChecked(true);
        btnTiraFoto->setToolTip(QStringLiteral("Clique para tirar outra Foto"));
        if (m_fonte)
            m_fonte->ParaPreview();
        MostraQuadro();
    } else {
        // Live again.
        m_congelada = false;
        if (m_fonte)
            m_fonte->IniciaPreview();
        btnTiraFoto->setChecked(false);
        btnTiraFoto->setToolTip(QStringLiteral("Clique para tirar a Foto"));
    }
}

QByteArray TfrmFotoCaptura::BitmapDoQuadro(const QImage& quadro)
{
    if (quadro.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Converted to 32-bit RGB first, so every input format gives the same kind of bitmap. An empty
    // array marks a null frame or a failed encode, and btnUsaFotoClick treats either as an error.
    if (!quadro.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP"))
        return {};
    return bytes;
}

void TfrmFotoCaptura::btnUsaFotoClick()
{
    // The frame of this window (frozen, or the live one), encoded now.
    const QByteArray bytes = BitmapDoQuadro(m_quadro);
    // Without the patient window open there is nothing to write into, and without bytes there is
    // nothing to write. In both cases the dialog stays open for another try.
    if (bytes.isEmpty() || !frmPaciente) {
        ui::informacao(QStringLiteral("Impossível Continuar. Erro ao gravar a foto, tente novamente"), this);
        return;
    }
    frmPaciente->txtFoto->setBytes(bytes);
    // The done override below disconnects the camera before the dialog closes.
    done(QDialog::Accepted);
}

// A failure after connecting ends the dialog as rejected, leaving the patient's picture unchanged.
void TfrmFotoCaptura::FalhaCamera(const QString& mensagem)
{
    if (m_fonte)
        m_fonte->Desconectar();
    ui::informacao(mensagem, this);
    done(QDialog::Rejected);
}

void TfrmFotoCaptura::closeEvent(QCloseEvent* e)
{
    // The base decides whether the close is accepted, and the camera is disconnected only when the
    // window really closes.
    ui::Dialog::closeEvent(e);
    if (e->isAccepted() && m_fonte)
        m_fonte->Desconectar();
}

// Every exit through done (accept, reject, camera failure) disconnects the camera before the
// dialog ends.
void TfrmFotoCaptura::done(int r)
{
    if (m_fonte)
        m_fonte->Desconectar();
    ui::Dialog::done(r);
}
