/*
 * Fits the FSRS weights on a thread that the constructor starts, going from the recorded answers
 * to histories, to a fit and, when the weights change, to a replay. The thread hands over its
 * whole outcome once, under m_state, so result() is empty until then. Destruction raises
 * m_stopping, which both the reading and the fit poll, and then joins the thread.
 */
#include "practice/ModelFit.h"

#include "files/IoError.h"
#include "practice/AnswerOrder.h"
#include "practice/StudyDay.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

ModelFit::ModelFit(Job job)
    : m_job(std::move(job))
{
    // run() works without the lock, so a caller of result() waits for the handover at most, not
    // for the fit.
    m_thread = std::thread([this] {
        Result result = run();
        const std::lock_guard lock(m_state);
        m_result = std::move(result);
    });
}

ModelFit::~ModelFit()
{
    m_stopping = true;
    wait();
}

void ModelFit::wait()
{
    // A joined thread is no longer joinable, so the destructor may follow an explicit wait().
    if (m_thread.joinable())
        m_thread.join();
}

std::optional<ModelFit::Result> ModelFit::result() const
{
    const std::lock_guard lock(m_state);
    return m_result;
}

ModelFit::Result ModelFit::run()
{
    Result result;
    const auto stopped = [this] { return m_stopping.load(); };
    try {
        const QList<AnswerRecord> answers = ProgressStore::readAnswers(
            m_job.recordPath, m_job.throughAnswerId, [&stopped](qint64, qint64) { return !stopped(); });
        result.answers = answers.size();
        FsrsFit::Options options;
        options.cancelled = stopped;
        result.fit = FsrsFit::fit(historiesOf(answers, m_job.nowMs, m_job.versions), options);
        // A cancelled fit returns here too, and its weights must not reach the replay.
        if (stopped()) {
            result.cancelled = true;
            return result;
        }
        if (result.fit.weights != m_job.current)
            result.derived = m_job.replay(answers, Fsrs::Model(result.fit.weights));
    } catch (const WorkCancelled&) {
        result.cancelled = true;
    } catch (const IoError& error) {
        result.failure = error.message();
    } catch (const std::exception& error) {
        // Out of memory, most likely: the schedule keeps its weights.
        result.failure = QString::fromLocal8Bit(error.what());
    }
    return result;
}

std::vector<FsrsFit::History> ModelFit::historiesOf(const QList<AnswerRecord>& answers, qint64 nowMs,
                                                    const QuestionVersions& versions)
{
    QHash<QString, std::size_t> indexOf;
    std::vector<FsrsFit::History> histories;
    for (const TimedAnswer& timed : inTimeOrder(answers, nowMs)) {
        const QString key = versions.historyKey(*timed.answer);
        auto place = indexOf.find(key);
        // The hash holds positions, since growing the vector moves its elements. Keys A, B, A go
        // to histories 0, 1, 0.
        if (place == indexOf.end()) {
            place = indexOf.insert(key, histories.size());
            histories.emplace_back();
        }
        histories[*place].push_back(FsrsFit::Answer{StudyDay::of(timed.atMs), timed.answer->correct});
    }
    return histories;
}

QString ModelFit::weightsText(const FsrsFit::Weights& weights)
{
    // Seventeen significant digits bring a double back exactly, so weights read again still
    // compare equal.
    QStringList numbers;
    for (const double weight : weights)
        numbers.append(QString::number(weight, 'g', 17));
    return numbers.join(u' ');
}

std::optional<FsrsFit::Weights> ModelFit::weightsFromText(const QString& text)
{
    const QStringList numbers = text.split(u' ', Qt::SkipEmptyParts);
    FsrsFit::Weights weights{};
    if (numbers.size() != qsizetype(weights.size()))
        return std::nullopt;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        bool ok = false;
        weights[i] = numbers[qsizetype(i)].toDouble(&ok);
        // Written as a negation so that NaN, which fails both comparisons, is refused as well.
        if (!ok || !(weights[i] >= FsrsFit::LowerBounds[i] && weights[i] <= FsrsFit::UpperBounds[i]))
            return std::nullopt;
    }
    return weights;
}
