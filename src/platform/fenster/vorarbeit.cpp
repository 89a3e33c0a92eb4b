/*
 * Runs one function on a thread of its own from construction and joins it in Abwarten or the
 * destructor; the two loaders only prepare library state.
 */
#include "platform/fenster/vorarbeit.h"

#include <QImageReader>

#include <fontconfig/fontconfig.h>

namespace orvo {

TVorarbeit::TVorarbeit(std::function<void()> arbeit) : m_faden(std::move(arbeit)) {}

TVorarbeit::~TVorarbeit()
{
    Abwarten();
}

void TVorarbeit::Abwarten()
{
    if (m_faden.joinable())
        m_faden.join();
}

void SchriftkonfigurationLaden()
{
    FcInit();
}

void BildmoduleLaden()
{
    QImageReader::supportedImageFormats();
}

} // namespace orvo
