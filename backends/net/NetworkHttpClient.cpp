/*
 * Runs HTTP GET requests for the cover search through one QNetworkAccessManager and hands each
 * result to a callback. get() checks the address, starts the transfer and records a Running entry
 * (reply, callback, URL, byte cap, too-large flag) in m_running. The progress signal aborts
 * transfers over the cap, and the finished signal calls complete(), which removes the entry and
 * builds the HttpResponse. cancelAll() and the destructor detach and abort every reply.
 * cancelAll() still answers each callback later with a cancellation, while the destructor answers
 * none.
 */
#include "backends/net/NetworkHttpClient.h"

#include "core/coverart/CoverSearchTexts.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace vireo::net {

namespace {

// The transport's failure in the user's words, naming the server by its host.
QString failureText(QNetworkReply::NetworkError error, const QString &host)
{
    namespace t = coverart::texts;
    // Both session failures read as being offline, and every proxy error reads as one proxy
    // message. Any other error carries the host and Qt's numeric code.
    switch (error) {
    case QNetworkReply::HostNotFoundError: return t::hostNotFound(host);
    case QNetworkReply::ConnectionRefusedError: return t::connectionRefused(host);
    case QNetworkReply::RemoteHostClosedError: return t::connectionClosed(host);
    case QNetworkReply::TimeoutError: return t::timedOut(host);
    case QNetworkReply::SslHandshakeFailedError: return t::secureConnectionFailed(host);
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError: return t::offline();
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError: return t::proxyFailed();
    default: return t::transferFailed(host, int(error));
    }
}

} // namespace

using coverart::HttpRequest;
using coverart::HttpResponse;

NetworkHttpClient::NetworkHttpClient(QObject *parent) : QObject(parent)
{
    // Starts without any proxy, ignoring the system's, until setProxy() chooses one.
    m_manager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    // Redirects are followed unless they go from https down to http.
    m_manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

NetworkHttpClient::~NetworkHttpClient()
{
    // Callers are told nothing more once the client goes.
    for (Running &r : m_running) {
        // disconnect(this) removes the progress and finished handlers, so complete() never runs
        // for these replies; the callbacks are dropped unanswered.
        r.done = nullptr;
        if (r.reply) {
            r.reply->disconnect(this);
            r.reply->abort();
            r.reply->deleteLater();
        }
    }
    m_running.clear();
}

void NetworkHttpClient::setProxy(const coverart::ProxyChoice &proxy)
{
    if (proxy.useProxy)
        m_manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host, proxy.port));
    else
        m_manager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

void NetworkHttpClient::get(const HttpRequest &request, std::function<void(const HttpResponse &)> done)
{
    const QUrl url(request.url, QUrl::TolerantMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https")) {
        HttpResponse r;
        r.transport = Result::failure(ErrorCode::InvalidArgument, coverart::texts::badAddress());
        // Always answer later, never inside get().
        QTimer::singleShot(0, this, [done, r] { done(r); });
        return;
    }
    QNetworkRequest req(url);
    for (const auto &[name, value] : request.headers)
        req.setRawHeader(name, value);
    // A transfer that stalls this long is aborted, and Qt reports it as OperationCanceledError,
    // which complete() turns into Timeout.
    req.setTransferTimeout(request.timeoutMs);
    QNetworkReply *reply = m_manager.get(req);
    m_running.push_back({reply, std::move(done), request.url, request.maxBytes, false});
    // Either the bytes received or the declared total can trip the cap, so an oversized
    // Content-Length aborts before the body arrives. For example, with a cap of 5,000,000 and a
    // total of 8,000,000, the reply is aborted at the first progress signal. A maxBytes of 0 or
    // less means no cap.
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        for (Running &r : m_running)
            if (r.reply == reply && r.maxBytes > 0 && (received > r.maxBytes || total > r.maxBytes)) {
                r.tooLarge = true;
                reply->abort();
            }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { complete(reply); });
}

void NetworkHttpClient::complete(QNetworkReply *reply)
{
    // deleteLater, because the reply is still read below.
    reply->deleteLater();
    auto it = std::find_if(m_running.begin(), m_running.end(), [&](const Running &r) { return r.reply == reply; });
    if (it == m_running.end())
        return;
    // The entry is moved out and erased before done runs, so the callback may call get() or
    // cancelAll() without invalidating the iterator.
    Running running = std::move(*it);
    m_running.erase(it);

    HttpResponse r;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    bool ok = false;
    // Only the whole-seconds form is taken; a date fails toInt and leaves -1.
    const int retry = reply->rawHeader("Retry-After").trimmed().toInt(&ok);
    r.retryAfterSeconds = ok && retry >= 0 ? retry : -1;
    const QNetworkReply::NetworkError error = reply->error();
    const QString host = QUrl(running.url).host();
    // Checked before the cancelled case, because the size abort also ends in
    // OperationCanceledError.
    if (running.tooLarge) {
        r.transport = Result::failure(ErrorCode::TooLarge, coverart::texts::answerTooLarge(host));
    } else if (error == QNetworkReply::OperationCanceledError) {
        // Qt reports a transfer timeout as a cancelled operation.
        r.transport = Result::failure(ErrorCode::Timeout, coverart::texts::timedOut(host));
    } else if (error != QNetworkReply::NoError && r.status == 0) {
        // Only errors without an HTTP status count as transport failures; an error status with a
        // reply gets its body read, and the caller judges the status.
        r.transport = Result::failure(ErrorCode::Network, failureText(error, host));
    } else {
        r.body = reply->readAll();
    }
    if (running.done)
        running.done(r);
}

void NetworkHttpClient::cancelAll()
{
    std::vector<Running> running;
    // The loops work on a local list, so m_running is empty from here on.
    running.swap(m_running);
    for (Running &r : running) {
        if (r.reply) {
            r.reply->disconnect(this);
            r.reply->abort();
            r.reply->deleteLater();
        }
    }
    for (Running &r : running) {
        HttpResponse response;
        response.transport = Result::failure(ErrorCode::Cancelled, coverart::texts::requestCancelled());
        if (r.done) {
            auto done = r.done;
            // Deferred to the event loop, so callbacks run after cancelAll() returns; tied to
            // this, so they are dropped if the client is destroyed first.
            QTimer::singleShot(0, this, [done, response] { done(response); });
        }
    }
}

} // namespace vireo::net
