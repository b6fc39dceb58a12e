/*
 * Wraps Qt Multimedia's first video input behind the CameraModulo interface. Conectar picks a
 * format, wires the video sink and error signals to lambdas that live in m_contexto, and starts
 * the camera. Frames pass the m_ativo gate and a time throttle before they become QImages handed
 * to `quadro`. Desconectar stops and deletes the camera and is also run by the destructor.
 */
#include "app/camera/CameraQt.h"

#include <QCamera>
#include <QCameraDevice>
#include <QElapsedTimer>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QObject>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

class CameraQt : public CameraModulo {
public:
    // Clamping to at least 1 keeps the division 1000 / m_quadrosPorSegundo in the frame throttle
    // defined.
    explicit CameraQt(int quadrosPorSegundo) : m_quadrosPorSegundo(qMax(1, quadrosPorSegundo)) {}
    ~CameraQt() override { Desconectar(); }

    bool Conectar(QString* erro) override
    {
        const QList<QCameraDevice> entradas = QMediaDevices::videoInputs();
        if (entradas.isEmpty()) {
            *erro = QStringLiteral("Impossível Continuar. Nenhuma câmera foi encontrada neste computador.");
            return false;
        }
        const QCameraDevice dispositivo = entradas.first();
        m_camera = new QCamera(dispositivo, &m_contexto);
        // A format of at least 20 frames per second, as near 640 x 480 as there is.
        QCameraFormat escolhido;
        int melhor = -1;
        // Formats slower than the requested rate are skipped. The rest are scored by distance from
        // 640 x 480: 1280 x 720 scores 640 + 240 = 880, and 320 x 240 scores 320 + 240 = 560, so
        // the smaller format wins. On a tie the first format found stays.
        for (const QCameraFormat& f : dispositivo.videoFormats()) {
            if (f.maxFrameRate() < float(m_quadrosPorSegundo))
                continue;
            const int dist = qAbs(f.resolution().width() - 640) + qAbs(f.resolution().height() - 480);
            if (melhor < 0 || dist < melhor) {
                melhor = dist;
                escolhido = f;
            }
        }
        // When no format reaches the rate, the camera keeps its default format.
        if (!escolhido.isNull())
            m_camera->setCameraFormat(escolhido);
        m_sessao.setCamera(m_camera);
        m_sessao.setVideoSink(&m_sink);
        QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, &m_contexto, [this](const QVideoFrame& q) {
            if (!m_ativo || !q.isValid())
                return;
            // At most 20 frames a second are converted and shown.
            if (m_relogio.isValid() && m_relogio.elapsed() < 1000 / m_quadrosPorSegundo)
                return;
            m_relogio.restart();
            const QImage imagem = q.toImage();
            if (!imagem.isNull() && quadro)
                quadro(imagem);
        });
        QObject::connect(m_camera, &QCamera::errorOccurred, &m_contexto, [this](QCamera::Error e, const QString& texto) {
            if (e != QCamera::NoError && falha)
                falha(QStringLiteral("Impossível Continuar. A câmera apresentou um erro: ") + texto);
        });
        m_camera->start();
        // Only an error already present right after start() fails the connection. Later errors
        // reach `falha`.
        if (m_camera->error() != QCamera::NoError) {
            *erro = QStringLiteral("Impossível Continuar. Não foi possível iniciar a câmera: ") + m_camera->errorString();
            Desconectar();
            return false;
        }
        return true;
    }

    void Desconectar() override
    {
        // The flag is cleared first, so any frame still delivered is dropped. The camera is
        // detached from the session before it is deleted.
        m_ativo = false;
        if (m_camera) {
            m_camera->stop();
            m_sessao.setCamera(nullptr);
            delete m_camera;
            m_camera = nullptr;
        }
    }

    void Ativa(bool ativo) override { m_ativo = ativo; }
    bool Conectada() const override { return m_camera != nullptr; }

private:
    const int m_quadrosPorSegundo;
    QObject m_contexto; // the receiver of the camera's signals, on the thread that made the camera
    QCamera* m_camera = nullptr;
    QMediaCaptureSession m_sessao;
    QVideoSink m_sink;
    QElapsedTimer m_relogio;
    bool m_ativo = false;
};

} // namespace

// The caller owns the returned object.
extern "C" Q_DECL_EXPORT CameraModulo* selko_camera_cria(int quadrosPorSegundo)
{
    return new CameraQt(quadrosPorSegundo);
}
