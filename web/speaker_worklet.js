// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker's synthesiser on the audio thread: the game's own
// band-limited synthesiser (a small WebAssembly module, speaker.wasm, given
// by the page) renders each quantum from the changes the page posts. The
// page also posts, now and then, the machine time at an audio time, so
// the changes keep their place however the two clocks drift.
const CYCLES_PER_SECOND = 1193182;

class SpeakerProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const { wasm, latencyMs, start } = options.processorOptions;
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
    this.speaker = this.wasm.tmz_speaker_make(sampleRate, latencyMs, this.clockNow());
    this.loudest = 0;
    this.leads = [];
    this.quanta = 0;
    this.port.onmessage = (event) => this.take(event.data);
  }

  // Machine time now, on the page's clock as last posted.
  clockNow() {
    return Math.max(0, this.sync.cycles + (currentTime - this.sync.time) * CYCLES_PER_SECOND);
  }

  take(m) {
    if (m.cycles !== undefined) this.sync = m;
    if (m.resync) this.wasm.tmz_speaker_resync(this.speaker, this.clockNow());
    if (m.at !== undefined) {
      this.wasm.tmz_speaker_change(this.speaker, m.at, m.divisor);
      // How long after its machine time the change is rendered: the time
      // already gone since, and the time until the stream comes to it.
      const since = ((this.clockNow() - m.at) / CYCLES_PER_SECOND) * 1000;
      this.leads.push(since + this.wasm.tmz_speaker_lead_ms(this.speaker, m.at));
    }
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    const at = this.wasm.tmz_speaker_render(this.speaker, out.length, this.clockNow());
    out.set(new Float32Array(this.wasm.memory.buffer, at, out.length));
    for (let i = 0; i < out.length; i++) this.loudest = Math.max(this.loudest, Math.abs(out[i]));
    if (++this.quanta % 64 === 0 && (this.loudest > 0 || this.leads.length > 0)) {
      this.port.postMessage({ loudest: this.loudest, leads: this.leads });
      this.loudest = 0;
      this.leads = [];
    }
    return true;
  }
}

registerProcessor('tamazkaze-speaker', SpeakerProcessor);
