/*
 * Runs the search as a chain of queued steps. start() schedules nextSource(), which builds the
 * source's search URL and calls sendSearch(); onSearchAnswer() turns the answer into matches, then
 * nextPicture() and onPicture() fetch their pictures one request at a time before the next source
 * is tried, and finish() emits the outcome. Each asynchronous handler is wrapped by guarded() with
 * the generation number current when it was made; start(), cancel() and finish() each bump
 * m_generation, so handlers left over from an earlier run do nothing. Failures along the way are
 * only noted, the first one kept, and never stop the sources still to come.
 */
#include "core/coverart/CoverSearch.h"

#include "core/coverart/CoverResultScan.h"
#include "core/coverart/CoverSearchTexts.h"
#include "core/coverart/CoverSearchUrl.h"
#include "core/coverart/PictureCheck.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace vireo::coverart {

// Wraps a handler so it runs only while this object lives and the search
// that asked is still the current one.
template <typename F> auto CoverSearch::guarded(F f)
{
    // The generation is captured by value when the handler is built, so a handler made before a
    // later start(), cancel() or finish() sees a mismatch; the QPointer becomes null if the object
    // is destroyed first.
    return [self = QPointer<CoverSearch>(this), generation = m_generation, f](auto &&...args) {
        if (self && self->m_running && self->m_generation == generation)
            f(std::forward<decltype(args)>(args)...);
    };
}

CoverSearch::CoverSearch(HttpClient &client, RequestPacer &musicBrainzPacer, QObject *parent)
    : QObject(parent), m_client(client), m_pacer(musicBrainzPacer)
{
    // m_clock gives the elapsed milliseconds the pacer compares when spacing MusicBrainz requests
    // and backing off.
    m_clock.start();
}

CoverSearch::~CoverSearch()
{
    cancel();
}

QList<QPair<QByteArray, QByteArray>> CoverSearch::headersFor(CoverSource source)
{
    // Classic requests ask for HTML with a fixed agent; the other sources ask mainly for JSON or
    // images and send the agent built by musicBrainzUserAgent().
    if (source == CoverSource::Classic)
        return {{"Accept", "text/html, */*"}, {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"}};
    return {{"Accept", "application/json, image/*;q=0.9, */*;q=0.5"}, {"User-Agent", musicBrainzUserAgent()}};
}

void CoverSearch::start(const QString &artist, const QString &album)
{
    // A second start() while one runs is ignored, not a restart; the caller must cancel() first.
    if (m_running)
        return;
    m_running = true;
    ++m_generation;
    m_artist = artist;
    m_album = album;
    // -1 so that the first nextSource() advances to index 0.
    m_sourceIndex = -1;
    // A default Result is success; noteFailure() replaces it only while it is still ok.
    m_firstFailure = Result();
    if (m_settings.sources.isEmpty()) {
        noteFailure(Result::failure(ErrorCode::InvalidArgument, texts::noSources()));
        // Report later, as every other outcome is.
        QTimer::singleShot(0, this, guarded([this] { finish(); }));
        return;
    }
    // Deferred by a zero timer so that no signal is emitted from inside start() itself.
    QTimer::singleShot(0, this, guarded([this] { nextSource(); }));
}

void CoverSearch::cancel()
{
    if (!m_running)
        return;
    m_running = false;
    ++m_generation;
    // An answer that still arrives after this is dropped by guarded(), because m_running is now
    // false and the generation has moved on.
    m_client.cancelAll();
}

void CoverSearch::noteFailure(const Result &failure)
{
    // Only the first failure is kept: a bad host noted before a network error is the one reported.
    if (m_firstFailure.ok())
        m_firstFailure = failure;
}

void CoverSearch::finish()
{
    m_running = false;
    // The bump comes before the emit, so a receiver that calls start() from finished() gets a
    // fresh run, and late handlers of this run are ignored.
    ++m_generation;
    emit finished(m_firstFailure);
}

void CoverSearch::announce(int match, int matchCount)
{
    emit stepChanged(SearchStep{m_source, m_sourceIndex, int(m_settings.sources.size()), match, matchCount});
}

void CoverSearch::nextSource()
{
    // Sources are tried in the configured order; past the last one the search ends.
    ++m_sourceIndex;
    if (m_sourceIndex >= m_settings.sources.size()) {
        finish();
        return;
    }
    m_source = m_settings.sources[m_sourceIndex];
    m_results.clear();
    switch (m_source) {
    case CoverSource::Classic:
        // A classic host must be a bare host name; an empty one or one with a '/' is noted as a
        // failure, and the source is skipped by going straight on to the next.
        if (m_settings.classicHost.isEmpty() || m_settings.classicHost.contains(u'/')) {
            noteFailure(Result::failure(ErrorCode::InvalidArgument,
                                        texts::badHost(QStringLiteral("CoverSearchHost"), m_settings.classicHost)));
            nextSource();
            return;
        }
        m_searchUrl = BuildSearchUrl(searchKeywords(m_artist, m_album), m_settings.classicHost);
        break;
    case CoverSource::MusicBrainz: {
        // An empty normalized base is treated like a bad host.
        const QString base = normalizedBase(m_settings.musicBrainzBase);
        if (base.isEmpty()) {
            noteFailure(Result::failure(ErrorCode::InvalidArgument,
                                        texts::badHost(QStringLiteral("MusicBrainzHost"), m_settings.musicBrainzBase)));
            nextSource();
            return;
        }
        m_searchUrl = buildMusicBrainzUrl(base, m_artist, m_album, m_maxResults);
        break;
    }
    case CoverSource::Deezer: {
        const QString base = normalizedBase(m_settings.deezerBase);
        if (base.isEmpty()) {
            noteFailure(Result::failure(ErrorCode::InvalidArgument,
                                        texts::badHost(QStringLiteral("DeezerHost"), m_settings.deezerBase)));
            nextSource();
            return;
        }
        m_searchUrl = buildDeezerUrl(base, m_artist, m_album);
        break;
    }
    }
    // match 0 tells listeners that the source itself is being asked.
    announce(0, 0);
    sendSearch(0);
}

void CoverSearch::sendSearch(int attempt)
{
    if (m_source == CoverSource::MusicBrainz) {
        // A positive wait reschedules this same attempt; noteSent() is recorded only when the
        // request really goes out.
        const qint64 wait = m_pacer.delayBefore(m_clock.elapsed());
        if (wait > 0) {
            QTimer::singleShot(int(wait), this, guarded([this, attempt] { sendSearch(attempt); }));
            return;
        }
        m_pacer.noteSent(m_clock.elapsed());
    }
    // Search answers are capped at 8 MiB; picture requests get 16 MiB in nextPicture().
    HttpRequest request{m_searchUrl, headersFor(m_source), m_timeoutMs, 8 * 1024 * 1024};
    m_client.get(request, guarded([this, attempt](const HttpResponse &r) { onSearchAnswer(r, attempt); }));
}

void CoverSearch::onSearchAnswer(const HttpResponse &response, int attempt)
{
    const QString source = sourceName(m_source);
    // With no HTTP answer at all, this source ends and its transport code and message are kept.
    if (!response.transport) {
        noteFailure(
            Result::failure(response.transport.code(), texts::searchFailed(source, response.transport.message())));
        nextSource();
        return;
    }
    // Only a 503 from MusicBrainz is retried: backOff() gives the delay before the next attempt,
    // and a negative value gives the source up as busy.
    if (response.status == 503 && m_source == CoverSource::MusicBrainz) {
        const qint64 wait = m_pacer.backOff(m_clock.elapsed(), attempt, response.retryAfterSeconds);
        if (wait < 0) {
            noteFailure(Result::failure(ErrorCode::Network, texts::busy(source)));
            nextSource();
            return;
        }
        QTimer::singleShot(int(wait), this, guarded([this, attempt] { sendSearch(attempt + 1); }));
        return;
    }
    // Any other non-200 status is reported with just the host of the search URL.
    if (response.status != 200) {
        noteFailure(
            Result::failure(ErrorCode::Network,
                            texts::searchFailed(source, texts::httpStatus(QUrl(m_searchUrl).host(), response.status))));
        nextSource();
        return;
    }
    // Classic drops out of the switch to the shared return below, so every path of the lambda
    // returns the same type.
    ResultOf<QList<CoverResult>> parsed = [&] {
        switch (m_source) {
        case CoverSource::MusicBrainz:
            return parseMusicBrainzReleases(response.body, normalizedBase(m_settings.coverArtBase));
        case CoverSource::Deezer:
            return parseDeezerAlbums(response.body);
        case CoverSource::Classic:
            break;
        }
        return scanClassicResults(response.body);
    }();
    if (!parsed) {
        noteFailure(parsed.status());
        nextSource();
        return;
    }
    // At most m_maxResults matches are kept; 25 parsed with a limit of 10 keeps the first 10.
    m_results = parsed.value().mid(0, m_maxResults);
    m_resultIndex = 0;
    m_pictureIndex = 0;
    if (!m_results.isEmpty())
        m_hit = CoverHit{m_results.first(), {}};
    nextPicture();
}

void CoverSearch::nextPicture()
{
    // One picture is asked for at a time. Each request returns out of the loop and onPicture()
    // comes back in, so m_resultIndex and m_pictureIndex act as a cursor across calls.
    while (m_resultIndex < m_results.size()) {
        const CoverResult &result = m_results[m_resultIndex];
        if (m_pictureIndex < result.pictureUrls.size()) {
            // Progress is announced once per match, when its first picture is requested, numbered
            // from 1.
            if (m_pictureIndex == 0)
                announce(int(m_resultIndex) + 1, int(m_results.size()));
            HttpRequest request{result.pictureUrls[m_pictureIndex], headersFor(m_source), m_timeoutMs,
                                16 * 1024 * 1024};
            m_client.get(request, guarded([this](const HttpResponse &r) { onPicture(r); }));
            return;
        }
        // Every picture of this match has been asked for.
        const bool show = m_source == CoverSource::Classic || !m_hit.pictures.isEmpty();
        ++m_resultIndex;
        m_pictureIndex = 0;
        // The finished hit is copied, and the cursor advanced, before the emit, so a receiver sees
        // consistent state.
        const CoverHit done = m_hit;
        if (m_resultIndex < m_results.size())
            m_hit = CoverHit{m_results[m_resultIndex], {}};
        if (show) {
            const quint64 generation = m_generation;
            emit hitReady(done);
            // A receiver of hitReady may have called cancel() or start(); the saved generation
            // shows this, and the loop stops without touching the new run's state.
            if (!m_running || generation != m_generation) // cancelled by a receiver
                return;
        }
    }
    nextSource();
}

bool CoverSearch::acceptPicture(const QByteArray &data, PictureInfo &info) const
{
    // Classic pictures must be whole JPEGs; other sources also take PNG and GIF, as
    // inspectPicture() reports them.
    if (m_source == CoverSource::Classic && !IsJpegData(data))
        return false;
    info = inspectPicture(data);
    return info.usable();
}

void CoverSearch::onPicture(const HttpResponse &response)
{
    // The URL is read before the index advances, since the index already points at the next
    // picture to ask for.
    const QString url = m_results[m_resultIndex].pictureUrls[m_pictureIndex];
    ++m_pictureIndex;
    if (!response.transport) {
        // A picture that does not arrive costs only itself; the first such
        // failure is reported when the search ends.
        noteFailure(Result::failure(response.transport.code(),
                                    texts::pictureFailed(sourceName(m_source), response.transport.message())));
    } else if (response.status == 200) {
        PictureInfo info;
        if (acceptPicture(response.body, info))
            m_hit.pictures << CoverPicture{url, response.body, info};
    }
    // Other statuses (a release without that picture answers 404) are
    // simply no picture.
    nextPicture();
}

} // namespace vireo::coverart
