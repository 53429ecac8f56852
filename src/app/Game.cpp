#include "app/Game.h"

#include <iterator>

#include "platform/Platform.h"

namespace morvane {

namespace {

struct ImageFile {
    int index;
    const char* path;
};

// In load order: the renderer hands out slots in this order, so an image's
// slot number depends on which files before it were present.
constexpr ImageFile kImages[] = {
    {IMG_RANK, "./image/rank.bmp"},           {IMG_BLANK, "./image/blank.bmp"},
    {IMG_FONT, "./image/font.bmp"},           {IMG_FONT_EX, "./image/font_ex.bmp"},
    {IMG_BLOCKS, "./image/blocks.bmp"},       {IMG_LOGO, "./image/logo.bmp"},
    {IMG_TITLE, "./image/title.bmp"},         {IMG_WORDS, "./image/words.bmp"},
    {IMG_FRAME, "./image/frame.bmp"},         {IMG_FONT_BIG, "./image/font_big.bmp"},
    {IMG_WHITEFONT, "./image/whitefont.bmp"}, {IMG_FONT_GRAY, "./image/font_gray.bmp"},
    {IMG_LOGOBG, "./image/logobg.bmp"},       {IMG_SCOREBG, "./image/scorebg.bmp"},
    {IMG_FONT16, "./image/font16.bmp"},       {IMG_MULTI, "./image/multi.bmp"},
    {IMG_BG00 + 0, "./image/bg00.bmp"},       {IMG_BG00 + 1, "./image/bg01.bmp"},
    {IMG_BG00 + 2, "./image/bg02.bmp"},       {IMG_BG00 + 3, "./image/bg03.bmp"},
    {IMG_BG00 + 4, "./image/bg04.bmp"},       {IMG_BG00 + 5, "./image/bg05.bmp"},
    {IMG_BG00 + 6, "./image/bg06.bmp"},       {IMG_BG00 + 7, "./image/bg07.bmp"},
    {IMG_BG00 + 8, "./image/bg08.bmp"},       {IMG_BG00 + 9, "./image/bg09.bmp"},
    {IMG_BG00 + 10, "./image/bg10.bmp"},      {IMG_BG00 + 11, "./image/bg11.bmp"},
};

constexpr std::size_t kImageCount = std::size(kImages);

// The full-screen pictures (512 KB each), of which a scene shows one or two:
// kept on disk until drawn, and let go when no longer drawn.
constexpr bool shownAlone(int index) {
    return index == IMG_TITLE || index == IMG_LOGOBG || index == IMG_SCOREBG ||
           (index >= IMG_BG00 && index < IMG_BG00 + 12);
}

// The logo screen draws only the logo; what comes before it in the list is
// loaded with it so that every slot stays where it is.
constexpr std::size_t imagesThroughLogo() {
    for (std::size_t i = 0; i < kImageCount; ++i)
        if (kImages[i].index == IMG_LOGO) return i + 1;
    return kImageCount;
}

}  // namespace

Game::Game(Platform& platform, const Settings& settings, ImageLoading loading, SceneFactory factory)
    : platform_(&platform), factory_(std::move(factory)), input_(platform, settings) {
    textures_.fill(-1);
    scene_ = std::make_unique<Scene>();
    scene_->bind(services());
    renderer_.create(platform_);
    loadImagesUpTo(loading == ImageLoading::LogoFirst ? imagesThroughLogo() : kImageCount);
}

Game::Game(Platform& platform, SceneFactory factory)
    : Game(platform, Settings::load(), ImageLoading::AllAtOnce, std::move(factory)) {}

void Game::loadImagesUpTo(std::size_t count) {
    for (; imagesLoaded_ < count; ++imagesLoaded_) {
        const ImageFile& image = kImages[imagesLoaded_];
        // Only blank.bmp is opaque; every other image keys out black.
        const int colourKey = image.index == IMG_BLANK ? 0 : 1;
        textures_[image.index] = shownAlone(image.index) ? renderer_.loadTextureOnDemand(image.path, colourKey, 0, 0, 0)
                                                         : renderer_.loadTexture(image.path, colourKey, 0, 0, 0);
    }
}

// The input update draws nothing, so it may come before the frame begins:
// the pause then still finds the last frame of play in the renderer.
void Game::step() {
    input_.update();
    if (requestedScene_ != lastRequest_) switchScene();
    lastRequest_ = requestedScene_;
    const bool running = scene_->running();
    input_.setConfirmKeysActive(!running);
    // A scene that cannot stand still plays without a pause; its quit prompt
    // still opens.
    const bool pausable = running && !scene_->cannotStandStill();
    if (pause_.holdsScene(pausable, scene_->guardsProgress(), input_)) {
        scene_->heldByPause();
        leaveThroughPrompt(pause_.takeExit());
        pause_.draw(renderer_, textures_.data(), *platform_, input_, scene_->cannotStandStill());
        return;
    }
    renderer_.beginFrame(true);
    scene_->update();
    soundNotice_.update(platform_->soundMuted());
    soundNotice_.draw(renderer_, textures_.data());
    renderer_.endFrame();
    if (imagesLoaded_ < kImageCount) loadImagesUpTo(imagesLoaded_ + 1);
}

void Game::pauseForFocusLoss() {
    if (pause_.paused() || !scene_->running() || scene_->cannotStandStill()) return;
    pause_.pause();
    pause_.draw(renderer_, textures_.data(), *platform_, input_);
}

// Whatever the scene has earned is kept before the game leaves it.
void Game::leaveThroughPrompt(PauseExit exit) {
    if (exit == PauseExit::None) return;
    scene_->keepProgress();
    if (exit == PauseExit::Quit)
        platform_->requestQuit();
    else
        requestedScene_ = SceneId::Title;
}

// A scene made by a factory of its own (a replay) may stand where the logo
// would; it asks for its images, not the request.
void Game::switchScene() {
    scene_.reset();
    scene_ = factory_(requestedScene_);
    if (!scene_->drawsOnlyTheLogo()) loadImagesUpTo(kImageCount);
    scene_->bind(services());
    scene_->attachNotes(&notes_);
}

}  // namespace morvane
