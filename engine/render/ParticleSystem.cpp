/*
 * Emits, moves and draws particles described by a ParticleConfig. update drives the simulation:
 * while the system is active, emit turns elapsed time into addParticle calls, then every live
 * particle ages, moves and changes colour, size and rotation at rates that addParticle fixed at
 * birth. Positions are kept in a per-particle space chosen by the position type, and draw uses
 * frameToWorld to bring them into the world. Stopping ends births only; particles already alive
 * run out in later updates.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace kt {

namespace {

constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;

unsigned nextSeed() {
    // The fixed start makes seeds repeat from run to run, while successive systems get different
    // ones: 20264, then 28183.
    static unsigned seed = 12345;
    return seed += 7919;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The picture a particle file names: beside the file first, then through the search paths.
Texture* loadParticleTexture(const std::string& file, const std::string& picture) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(file);
    const std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && !files->isAbsolutePath(picture)) {
        // For a file resolved to fx/fire.plist this tries fx/ plus the picture name; the slash is
        // kept by the + 1.
        const std::string beside = path.substr(0, slash + 1) + picture;
        if (files->isFileExist(beside)) return TextureCache::getInstance()->getOrLoad(beside);
    }
    if (!files->isFileExist(picture)) return nullptr;
    return TextureCache::getInstance()->getOrLoad(picture);
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& file) {
    auto* system = new (std::nothrow) ParticleSystem();
    if (system && system->initWithFile(file))
        return static_cast<ParticleSystem*>(system->autorelease());
    // Reached after a failed allocation or a failed init; deleting null does nothing, so one path
    // serves both.
    delete system;
    return nullptr;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture* texture) {
    auto* system = new (std::nothrow) ParticleSystem();
    if (system && system->initWithConfig(config, texture))
        return static_cast<ParticleSystem*>(system->autorelease());
    delete system;
    return nullptr;
}

bool ParticleSystem::initWithFile(const std::string& file) {
    const std::optional<ParticleConfig> config = readParticleFile(file);
    if (!config) return false;
    Texture* texture = loadParticleTexture(file, config->texture);
    if (!texture) {
        log("particles: " + file + ": its picture " + config->texture + " cannot be loaded");
        return false;
    }
    return initWithConfig(*config, texture);
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, Texture* texture) {
    if (!Node::init() || !texture) return false;
    _config = config;
    // A config built in code has not been through the parser's range check. The minimum of 1 also
    // keeps the derived emission rate above zero.
    _config.totalParticles = std::clamp(_config.totalParticles, 1, 10000);
    _texture = texture;
    _particles.reserve(std::size_t(_config.totalParticles));
    _random.seed(nextSeed());
    return true;
}

void ParticleSystem::setTotalParticles(int total) {
    _config.totalParticles = std::clamp(total, 1, 10000);
    // Lowering the limit drops surplus particles at once, from the back of the array.
    if (int(_particles.size()) > _config.totalParticles)
        _particles.resize(std::size_t(_config.totalParticles));
}

void ParticleSystem::setTexture(Texture* texture) {
    if (texture) _texture = texture;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::stopSystem() {
    // Living particles are left alone here, in contrast to resetSystem, which clears them.
    _active = false;
    _elapsed = _config.duration;
    _emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

float ParticleSystem::random(float variance) {
    if (variance == 0) return 0;
    // Spreads evenly between -variance and +variance. A zero variance returns earlier and does not
    // advance the random sequence.
    return std::uniform_real_distribution<float>(-1.0f, 1.0f)(_random) * variance;
}

void ParticleSystem::update(float dt) {
    if (_active) {
        // Births come before the loop, so new particles are already aged and moved by this step's
        // dt.
        emit(dt);
        _elapsed += dt;
        if (_config.duration != DURATION_INFINITY && _config.duration < _elapsed) stopSystem();
    }
    const bool gravity = _config.mode == Mode::Gravity;
    for (std::size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, which avoids shifting the array but does not keep
            // its order. The index stays put because this slot now holds a particle not yet
            // processed.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        if (gravity) {
            // A particle exactly at the origin of its space has no outward direction, so it gets
            // none.
            Vec2 radial = p.position.lengthSquared() > 0 ? p.position.normalized() : Vec2{};
            // The outward direction turned a quarter counter-clockwise: (1, 0) gives (0, 1). It
            // must be taken before radial is scaled on the next line.
            const Vec2 tangential = Vec2{-radial.y, radial.x} * p.tangentialAccel;
            radial *= p.radialAccel;
            // Velocity changes first and the new velocity moves the particle: from rest, gravity
            // -100 and dt 0.1 give velocity -10 and a move of -1.
            p.direction += (radial + tangential + _config.gravity) * dt;
            p.position += p.direction * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Position is rebuilt from angle and radius on each step; the minus signs put angle 0
            // to the left of the source.
            p.position = _sourcePosition +
                         Vec2{-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                   p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt};
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // Kept last because leaving the parent can release this object, so no member may be touched
    // afterwards.
    if (!_active && _particles.empty() && _autoRemoveOnFinish && _parent) {
        unscheduleUpdate();
        removeFromParent();
    }
}

void ParticleSystem::emit(float dt) {
    // Without an explicit rate, 100 particles with a life of 2 give 50 per second, an interval of
    // 0.02. Variance in life is not considered, and the floor avoids dividing by zero.
    const float rate = _config.emissionRate > 0
                           ? _config.emissionRate
                           : float(_config.totalParticles) / std::max(_config.life, 0.001f);
    const float interval = 1.0f / rate;
    // Time spent full is not saved up, so freed slots do not cause a burst for the whole wait.
    // With interval 0.02 and dt 0.05 two particles are born and 0.01 carries over.
    if (!isFull()) _emitCounter = std::max(0.0f, _emitCounter + dt);
    while (!isFull() && _emitCounter > interval) {
        addParticle();
        _emitCounter -= interval;
    }
}

void ParticleSystem::addParticle() {
    const ParticleConfig& c = _config;
    Particle p;
    p.timeToLive = std::max(0.0f, c.life + random(c.lifeVariance));
    // A floor for the divisions below only; a particle whose life came out as 0 still dies in the
    // same update.
    const float life = std::max(p.timeToLive, 1e-4f);
    p.position = _sourcePosition + Vec2{random(c.positionVariance.x), random(c.positionVariance.y)};

    auto vary = [this](const Color4F& base, const Color4F& variance) {
        // Both end colours are clamped before the rate is taken, so the straight path between them
        // stays within 0 to 1 apart from rounding.
        return Color4F{clamp01(base.r + random(variance.r)), clamp01(base.g + random(variance.g)),
                       clamp01(base.b + random(variance.b)), clamp01(base.a + random(variance.a))};
    };
    const Color4F start = vary(c.startColor, c.startColorVariance);
    const Color4F end = vary(c.endColor, c.endColorVariance);
    p.color = start;
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    const float startSize = std::max(0.0f, c.startSize + random(c.startSizeVariance));
    p.size = startSize;
    if (c.endSize != START_SIZE_EQUAL_TO_END_SIZE)
        p.deltaSize = (std::max(0.0f, c.endSize + random(c.endSizeVariance)) - startSize) / life;
    const float startSpin = c.startSpin + random(c.startSpinVariance);
    const float endSpin = c.endSpin + random(c.endSpinVariance);
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    if (c.positionType == PositionType::Free) {
        // Only the birth place comes from the emitter: the particle then moves, falls and is
        // sized in the world, so a stream from a tipped or shrunk container still falls down.
        const AffineTransform world = getNodeToWorldTransform();
        // Only the translation goes into the frame; the rest of the world transform is applied to
        // the position once. At scale 0.5 and tx 100, a birth at x 10 is stored as 5 and drawn at
        // 105, and moving the node later does not shift it.
        p.frame = AffineTransform{1, 0, 0, 1, world.tx, world.ty};
        p.position = {world.a * p.position.x + world.c * p.position.y,
                      world.b * p.position.x + world.d * p.position.y};
    } else if (c.positionType == PositionType::Relative) {
        // Remembers where the node stood in its parent at birth, so the particle ignores the
        // node's later moves but follows the parent's.
        p.frame = getNodeToParentTransform();
    }

    const float angle = (c.angle + random(c.angleVariance)) * kRadians;
    if (c.mode == Mode::Gravity) {
        const float speed = c.speed + random(c.speedVariance);
        p.direction = Vec2{std::cos(angle), std::sin(angle)} * speed;
        p.radialAccel = c.radialAcceleration + random(c.radialAccelerationVariance);
        p.tangentialAccel = c.tangentialAcceleration + random(c.tangentialAccelerationVariance);
        // Replaces the start spin with the launch direction, negated because rotation runs
        // clockwise: straight up gives -90. It is set once, and the spin rate still applies.
        if (c.rotationIsDirection) p.rotation = -p.direction.angle() / kRadians;
    } else {
        const float startRadius = c.startRadius + random(c.startRadiusVariance);
        const float endRadius = c.endRadius == START_RADIUS_EQUAL_TO_END_RADIUS
                                    ? startRadius
                                    : c.endRadius + random(c.endRadiusVariance);
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = angle;
        // Holds radians per second despite its name, as update adds it to an angle in radians.
        p.degreesPerSecond = (c.rotatePerSecond + random(c.rotatePerSecondVariance)) * kRadians;
        p.position =
            _sourcePosition + Vec2{-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
    _particles.push_back(p);
}

AffineTransform ParticleSystem::frameToWorld(const Particle& p,
                                             const AffineTransform& nodeToWorld) const {
    switch (_config.positionType) {
        case PositionType::Free:
            return p.frame;
        case PositionType::Relative: {
            const AffineTransform parentToWorld =
                AffineTransform::concat(getNodeToParentTransform().inverted(), nodeToWorld);
            return AffineTransform::concat(p.frame, parentToWorld);
        }
        case PositionType::Grouped:
            break;
    }
    return nodeToWorld;
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_texture || _particles.empty()) return;
    const Picture picture = _texture->picture();
    const float w = float(picture.region.width), h = float(picture.region.height);
    const float side = std::max(w, h);
    const Color3B tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    for (const Particle& p : _particles) {
        if (p.size <= 0 || p.color.a <= 0) continue;
        // The picture's larger side is the particle's size; centred on its position.
        const float k = p.size / side;
        // A 64 by 32 picture at size 16 gets k 0.25 and is drawn 16 by 8, shifted by -8 and 4 to
        // centre it. The negative scale flips the picture's downward y.
        AffineTransform m{k, 0, 0, -k, -k * w / 2, k * h / 2};
        // Rotation must precede the move to the particle's position, so that it turns about its
        // own centre.
        if (p.rotation != 0)
            m = AffineTransform::concat(m, AffineTransform::rotationClockwise(p.rotation));
        m.tx += p.position.x;
        m.ty += p.position.y;
        m = AffineTransform::concat(m, frameToWorld(p, nodeToWorld));
        auto channel = [](float v, uint8_t scale) {
            return uint8_t(std::lround(clamp01(v) * scale));
        };
        const DrawStyle style{
            uint8_t(std::lround(clamp01(p.color.a) * opacity * 255)),
            {channel(p.color.r, tint.r), channel(p.color.g, tint.g), channel(p.color.b, tint.b)},
            _config.blend};
        renderer.drawPicture(picture, m, style, TransformReuse::Quantized);
    }
}

}  // namespace kt
