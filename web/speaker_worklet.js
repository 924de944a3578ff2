// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker's synthesiser on the audio thread: the game's band-limited
// synthesiser (a small WebAssembly module, speaker.wasm, given by the
// page) renders each quantum from the changes the page posts, placed on
// the stream by the machine time at the moment of the render. Machine time
// runs on the wall clock: the page posts, with each change and whenever
// the machine's clock stood still, the machine time at a wall time.
const CYCLES_PER_MS = 1193182 / 1000;
// How often the worklet reports what it rendered: every 64 quanta, 0.2 s.
const REPORT_QUANTA = 64;

class SpeakerProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const { wasm, start } = options.processorOptions;
    const module = new WebAssembly.Module(wasm);
    // The module asks for nothing it uses; whatever it imports is a stub.
    const imports = {};
    for (const i of WebAssembly.Module.imports(module)) {
      if (i.kind !== 'function') continue;
      imports[i.module] = imports[i.module] || {};
      imports[i.module][i.name] = () => 0;
    }
    this.wasm = new WebAssembly.Instance(module, imports).exports;
    if (this.wasm._initialize) this.wasm._initialize();
    this.sync = start;
    this.speaker = this.wasm.tmz_speaker_make(sampleRate);
    this.loudest = 0;
    this.lags = [];
    this.quanta = 0;
    this.port.onmessage = (event) => this.take(event.data);
    this.port.postMessage({ leadMs: this.wasm.tmz_speaker_lead_ms(this.speaker) });
  }

  // Machine time now. Date.now() counts whole milliseconds: half of one is
  // its mean error. (The audio thread has no finer wall clock.)
  clockNow() {
    return Math.max(0, this.sync.cycles + (Date.now() + 0.5 - this.sync.wall) * CYCLES_PER_MS);
  }

  take(m) {
    if (m.cycles !== undefined) this.sync = m;
    if (m.restart) this.wasm.tmz_speaker_restart(this.speaker);
    if (m.at !== undefined) this.wasm.tmz_speaker_change(this.speaker, m.at, m.divisor);
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    const at = this.wasm.tmz_speaker_render(this.speaker, out.length, this.clockNow());
    out.set(new Float32Array(this.wasm.memory.buffer, at, out.length));
    for (let i = 0; i < out.length; i++) this.loudest = Math.max(this.loudest, Math.abs(out[i]));
    const count = this.wasm.tmz_speaker_lag_count(this.speaker);
    if (count > 0) {
      const lags = new Float64Array(this.wasm.memory.buffer, this.wasm.tmz_speaker_take_lags(this.speaker), count);
      for (const lag of lags) this.lags.push(lag);
    }
    if (++this.quanta % REPORT_QUANTA === 0 && (this.loudest > 0 || this.lags.length > 0)) {
      this.port.postMessage({ loudest: this.loudest, lags: this.lags, late: this.wasm.tmz_speaker_late(this.speaker) });
      this.loudest = 0;
      this.lags = [];
    }
    return true;
  }
}

registerProcessor('tamazkaze-speaker', SpeakerProcessor);
