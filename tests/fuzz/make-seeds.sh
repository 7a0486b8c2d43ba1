#!/usr/bin/env bash
# Remakes the generated seeds of tests/fuzz/corpus from the game's own assets
# (a build's Data/558) and from Debian's sox, ImageMagick and oggenc. Seeds
# are kept small: fuzzing mutates each of them many times a second.
#   tests/fuzz/make-seeds.sh [BUILD_DIR]     (default: build)
# Inputs that once crashed a harness (crash-*, named after what they found)
# are regression cases and are never touched here. The load seeds
# (Settings.sav and a save file, one after the other) are files the game
# wrote with its own Save(); the http and record seeds are written by hand.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
data=${1:-build}/Data/558
corpus=$here/corpus
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$corpus"/{wav,ogg,png}

# ---- WAV: two of the game's effects, and the formats the reader must take
cp "$data/audio/99.wav" "$corpus/wav/game-99.wav"
cp "$data/audio/98.wav" "$corpus/wav/game-98.wav"
sox -n -r 8000 -c 1 -b 8 "$corpus/wav/mono8.wav" synth 0.05 sine 440
sox -n -r 11025 -c 2 -b 16 "$corpus/wav/stereo16.wav" synth 0.05 square 220
sox -n -r 8000 -c 1 -b 24 "$corpus/wav/mono24.wav" synth 0.02 sine 440
sox -n -r 8000 -c 3 -b 16 "$corpus/wav/three-channels.wav" synth 0.02 sine 440
# A list chunk before the samples, as some editors write.
sox -n -r 8000 -c 1 -b 16 --comment "Tiny Quellor" "$corpus/wav/with-info.wav" synth 0.02 sine 330

# ---- Ogg Vorbis: the start of the game's music (its headers and first
# pages), and short tones of both channel counts
head -c 12000 "$data/audio/decision.ogg" >"$corpus/ogg/game-decision-start.ogg"
sox -n -r 22050 -c 1 -b 16 "$tmp/mono.wav" synth 0.2 sine 440
sox -n -r 44100 -c 2 -b 16 "$tmp/stereo.wav" synth 0.1 sine 330
oggenc -Q -q 0 -o "$corpus/ogg/mono.ogg" "$tmp/mono.wav"
oggenc -Q -q 0 -o "$corpus/ogg/stereo.ogg" "$tmp/stereo.wav"

# ---- PNG: three of the game's pictures and the colour types lodepng
# converts from
cp "$data/options.png" "$corpus/png/game-options.png"
cp "$data/entplain.png" "$corpus/png/game-entplain.png"
cp "$data/gfx.png" "$corpus/png/game-gfx.png"
convert=/usr/bin/convert
$convert -size 64x32 gradient:red-blue -define png:color-type=2 "$corpus/png/rgb-sheet.png"
$convert -size 32x32 xc:magenta -fill cyan -draw "rectangle 8,8 23,23" PNG8:"$corpus/png/palette.png"
$convert -size 16x16 gradient: -depth 16 -colorspace Gray "$corpus/png/gray16.png"
$convert -size 40x40 xc:none -fill "#ff000080" -draw "circle 20,20 20,5" -interlace PNG \
  PNG32:"$corpus/png/interlaced-alpha.png"
echo "seeds written to $corpus"
