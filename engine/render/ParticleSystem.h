#pragma once

#include <random>
#include <string>
#include <vector>

#include "engine/render/ParticleConfig.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace kt {

// An emitter of textured particles, set up from a particle file (PARTICLES.md) or by hand.
// It emits while it is running and active; every particle lives in one of three frames:
//   free     - the place it was emitted in the world: it stays put when the emitter moves,
//              and moves, falls and is sized in the world's own directions and points;
//   relative - the emitter's parent: it moves with the parent, not with the emitter;
//   grouped  - the emitter itself: it moves with the emitter.
class ParticleSystem : public Node {
public:
    using Mode = ParticleConfig::Mode;
    using PositionType = ParticleConfig::PositionType;
    static constexpr float DURATION_INFINITY = ParticleConfig::kInfinite;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = ParticleConfig::kSameAsStart;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = ParticleConfig::kSameAsStart;

    // Null (one log line naming the file) when the file or its picture cannot be read.
    static ParticleSystem* create(const std::string& file);
    static ParticleSystem* createWithConfig(const ParticleConfig& config, Texture* texture);
    bool initWithFile(const std::string& file);
    bool initWithConfig(const ParticleConfig& config, Texture* texture);

    // --- Running ---------------------------------------------------------------------------
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    // Drops every particle and starts emitting again from the beginning.
    void resetSystem();
    bool isActive() const { return _active; }
    bool isFull() const { return int(_particles.size()) >= _config.totalParticles; }
    int getParticleCount() const { return int(_particles.size()); }
    // Removes itself from its parent once stopped and empty.
    void setAutoRemoveOnFinish(bool remove) { _autoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

    // --- Settings --------------------------------------------------------------------------
    const ParticleConfig& getConfig() const { return _config; }
    ParticleConfig& config() { return _config; }  // changes apply to particles emitted later
    PositionType getPositionType() const { return _config.positionType; }
    void setPositionType(PositionType type) { _config.positionType = type; }
    const BlendFunc& getBlendFunc() const { return _config.blend; }
    void setBlendFunc(const BlendFunc& blend) { _config.blend = blend; }
    float getDuration() const { return _config.duration; }
    void setDuration(float duration) { _config.duration = duration; }
    float getEmissionRate() const { return _config.emissionRate; }
    void setEmissionRate(float rate) { _config.emissionRate = rate; }
    int getTotalParticles() const { return _config.totalParticles; }
    void setTotalParticles(int total);
    Texture* getTexture() const { return _texture.get(); }
    void setTexture(Texture* texture);
    // Where particles are born, relative to the node's origin.
    void setSourcePosition(const Vec2& position) { _sourcePosition = position; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    struct Particle {
        Vec2 position;   // in the particle's frame, relative to its origin
        Vec2 direction;  // gravity mode: velocity
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius mode
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        AffineTransform frame;  // free: the birth place in the world; relative: node-to-parent
    };

    void emit(float dt);
    void addParticle();
    float random(float variance);  // uniform in [-variance, variance]
    AffineTransform frameToWorld(const Particle& p, const AffineTransform& nodeToWorld) const;

    ParticleConfig _config;
    RefPtr<Texture> _texture;
    std::vector<Particle> _particles;
    Vec2 _sourcePosition;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
    float _elapsed = 0;
    float _emitCounter = 0;
    std::minstd_rand _random;
};

using ParticleSystemQuad = ParticleSystem;

}  // namespace kt
